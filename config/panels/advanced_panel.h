// The advanced panel's decisions: the 500 / 1000 Hz pair, which moves with the
// response time (500 Hz with 2 ms, 1000 Hz with 1 ms), and its response menu.
#pragma once

#include "settings/settings_block.h"

#include <string>

constexpr int kPollingRate500 = 1;
constexpr int kPollingRate1000 = 2;

constexpr unsigned kResponse1ms = 2001;
constexpr unsigned kResponse2ms = 2002;
// The panel's commands arrive in this range; every one of them refreshes the caption.
constexpr unsigned kAdvancedCommandFirst = 1003;
constexpr unsigned kAdvancedCommandLast = 4000;

struct ResponseMenuItem {
    unsigned command;
    const wchar_t* text;
};
extern const ResponseMenuItem kResponseMenu[2];

enum class RateButtons {
    Unchanged, // a stored rate other than 500 or 1000 Hz leaves both as they are
    Check500,
    Check1000,
};

struct AdvancedView {
    RateButtons rate = RateButtons::Unchanged;
    std::wstring responseCaption; // "%d ms" of iResponTime, whatever it holds
};

// LoadFromProfile.
AdvancedView ViewOfAdvanced(const ProfileRecord& profile);
// The 500 Hz and the 1000 Hz buttons.
AdvancedView Choose500Hz(ProfileRecord& profile);
AdvancedView Choose1000Hz(ProfileRecord& profile);
// A command of the panel's range (the response menu's included).
AdvancedView ApplyAdvancedCommand(ProfileRecord& profile, unsigned command);

std::wstring ResponseCaption(int responseTime);
