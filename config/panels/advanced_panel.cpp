/*
 * Keeps polling rate and response time paired in the profile: 500 Hz with 2 ms, 1000 Hz with 1 ms,
 * whether chosen by button or by response menu. Each function returns the view the panel should
 * show.
 */
#include "config/panels/advanced_panel.h"

const ResponseMenuItem kResponseMenu[2] = {{kResponse1ms, L"1 ms"}, {kResponse2ms, L"2 ms"}};

std::wstring ResponseCaption(int responseTime) { return std::to_wstring(responseTime) + L" ms"; }

AdvancedView ViewOfAdvanced(const ProfileRecord& profile) {
    AdvancedView v;
    if (profile.PollingRate == kPollingRate500) {
        v.rate = RateButtons::Check500;
    } else if (profile.PollingRate == kPollingRate1000) {
        v.rate = RateButtons::Check1000;
    }
    v.responseCaption = ResponseCaption(profile.iResponTime);
    return v;
}

AdvancedView Choose500Hz(ProfileRecord& profile) {
    profile.PollingRate = kPollingRate500;
    profile.iResponTime = 2;
    return ViewOfAdvanced(profile);
}

// Routed through the 1 ms command, so the button and the menu set the pair identically.
AdvancedView Choose1000Hz(ProfileRecord& profile) { return ApplyAdvancedCommand(profile, kResponse1ms); }

// Any other command in the panel's range changes nothing and returns Unchanged with the current
// caption. For example, command 1500 with iResponTime 1 gives "1 ms".
AdvancedView ApplyAdvancedCommand(ProfileRecord& profile, unsigned command) {
    AdvancedView v;
    if (command == kResponse1ms) {
        profile.iResponTime = 1;
        profile.PollingRate = kPollingRate1000;
        v.rate = RateButtons::Check1000;
    } else if (command == kResponse2ms) {
        profile.iResponTime = 2;
        profile.PollingRate = kPollingRate500;
        v.rate = RateButtons::Check500;
    }
    v.responseCaption = ResponseCaption(profile.iResponTime);
    return v;
}
