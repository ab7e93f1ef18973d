/*
 * Checks the advanced panel's decisions: the rate buttons and response caption shown for a
 * profile, and how choosing a rate or a response time rewrites both fields together.
 */
#include "config/panels/advanced_panel.h"

#include <gtest/gtest.h>

namespace {

// A zeroed profile with only the polling rate and the response time set.
ProfileRecord Profile(int rate, int response) {
    ProfileRecord p{};
    p.PollingRate = rate;
    p.iResponTime = response;
    return p;
}

// Rate 1 checks 500 Hz and rate 2 checks 1000 Hz; any other rate leaves the buttons Unchanged, and
// the caption shows the stored response even when it is -1.
TEST(AdvancedPanel, LoadFromProfile) {
    const struct {
        int rate, response;
        RateButtons buttons;
        const wchar_t* caption;
    } cases[] = {
        {1, 2, RateButtons::Check500, L"2 ms"},  {2, 1, RateButtons::Check1000, L"1 ms"},
        {1, 8, RateButtons::Check500, L"8 ms"},  {0, 2, RateButtons::Unchanged, L"2 ms"},
        {3, 4, RateButtons::Unchanged, L"4 ms"}, {-1, -1, RateButtons::Unchanged, L"-1 ms"},
    };
    for (const auto& c : cases) {
        const ProfileRecord profile = Profile(c.rate, c.response);
        const AdvancedView v = ViewOfAdvanced(profile);
        EXPECT_EQ(v.rate, c.buttons) << c.rate;
        EXPECT_EQ(v.responseCaption, c.caption);
    }
}

// 500 Hz forces response 2 and 1000 Hz forces response 1, while command 2001 (1 ms) sets rate 2
// and command 2002 (2 ms) sets rate 1; command 1500 changes nothing.
TEST(AdvancedPanel, RateAndResponseMoveTogether) {
    const struct {
        int rate, response;
        int action; // 0: 500 Hz button, 1: 1000 Hz button, otherwise a command
        int newRate, newResponse;
        RateButtons buttons;
        const wchar_t* caption;
        const char* what;
    } cases[] = {
        {1, 1, 0, 1, 2, RateButtons::Check500, L"2 ms", "500 Hz with 1 ms stored"},
        {2, 1, 0, 1, 2, RateButtons::Check500, L"2 ms", "500 Hz"},
        {1, 2, 1, 2, 1, RateButtons::Check1000, L"1 ms", "1000 Hz"},
        {1, 2, 2001, 2, 1, RateButtons::Check1000, L"1 ms", "1 ms while 500 Hz is checked"},
        {2, 1, 2002, 1, 2, RateButtons::Check500, L"2 ms", "2 ms while 1000 Hz is checked"},
        {1, 8, 1500, 1, 8, RateButtons::Unchanged, L"8 ms", "another command of the range"},
    };
    for (const auto& c : cases) {
        ProfileRecord profile = Profile(c.rate, c.response);
        // Actions 0 and 1 press the rate buttons; any other action is passed on as a menu command.
        const AdvancedView v = c.action == 0 ? Choose500Hz(profile)
                               : c.action == 1
                                   ? Choose1000Hz(profile)
                                   : ApplyAdvancedCommand(profile, static_cast<unsigned>(c.action));
        EXPECT_EQ(profile.PollingRate, c.newRate) << c.what;
        EXPECT_EQ(profile.iResponTime, c.newResponse) << c.what;
        EXPECT_EQ(v.rate, c.buttons) << c.what;
        EXPECT_EQ(v.responseCaption, c.caption) << c.what;
    }
}

TEST(AdvancedPanel, ResponseMenu) {
    EXPECT_EQ(kResponseMenu[0].command, 2001u);
    EXPECT_EQ(std::wstring(kResponseMenu[0].text), L"1 ms");
    EXPECT_EQ(kResponseMenu[1].command, 2002u);
    EXPECT_EQ(std::wstring(kResponseMenu[1].text), L"2 ms");
}

} // namespace
