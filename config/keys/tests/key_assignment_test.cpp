/*
 * Checks the key-assignment logic with the US layout installed for each test. ProcessHookOneKey
 * must turn a notification (code and lParam) into a captured usage and key name, and every
 * notification must be written to the debugger. RestoreDefaultKey must give the key of a layout
 * position, with its name following the installed layout. StartKeyAssignment must show the current
 * name and the edit text for a usage.
 */
#include "config/keys/key_assignment.h"
#include "config/keys/key_capture.h"
#include "config/keys/tests/layout_scope.h"
#include "settings/factory_defaults.h"
#include "settings/testing/diag_capture.h"

#include <gtest/gtest.h>

namespace {

class KeyAssignment : public ::testing::Test {
protected:
    // Lives as long as the fixture. LayoutScope's destructor installs no layout rather than the
    // previous one, so a test that nests its own scope makes no calls after that scope ends.
    LayoutScope us{&UsLayout()};
};

// In lParam the scan code sits in bits 16..23, and bit 0 (extended) and bit 7 (release) sit in the
// low byte, as MapHookEvent's cases show. The extended bit alone decides Enter against Num Enter,
// even with scan 0. Releases are captured like presses. Code 0x141 is rejected although its low
// byte is that of "A".
TEST_F(KeyAssignment, CapturedKeys) {
    const struct {
        uintptr_t wParam;
        intptr_t lParam;
        bool captured;
        uint8_t usage;
        const wchar_t* name;
    } cases[] = {
        {0x0D, 0x1C0000, true, 0x28, L"Enter"},
        {0x0D, 0x1C0001, true, 0x58, L"Num Enter"},
        {0x0D, 0x000001, true, 0x58, L"Num Enter"},
        {0x0D, 0x000081, true, 0x58, L"Num Enter"},
        {0xA2, 0x1D0000, true, 0xE0, L"Ctrl"},
        {0xA2, 0x1D0080, true, 0xE0, L"Ctrl"},
        {0x14, 0x3A0000, true, 0x39, L"Caps Lock"},
        {0xF0, 0x000000, true, 0xF0, L"L-Button"},
        {0x07, 0x000000, false, 0, L""},
        {0x00, 0x000000, false, 0, L""},
        {0xE8, 0x000000, false, 0, L""},
        {0x141, 0x1E0000, false, 0, L""},
        {~uintptr_t(0), 0, false, 0, L""},
    };
    for (const auto& c : cases) {
        const CapturedKey key = ProcessHookOneKey(c.wParam, c.lParam);
        // Each expectation streams the code in hex so a failure names its case.
        EXPECT_EQ(key.captured, c.captured) << std::hex << c.wParam;
        EXPECT_EQ(key.usage, c.usage) << std::hex << c.wParam;
        EXPECT_EQ(key.name, c.name) << std::hex << c.wParam;
    }
}

// Releases are captured too, so each of the four events replaces result. The last one, A's
// release, wins, although B was the key pressed last.
TEST_F(KeyAssignment, TheKeyTouchedLastIsCaptured) {
    // A down, B down, B up, A up: the dialog keeps the last captured key.
    const KeyCaptureNotice events[] = {
        MapHookEvent(0x41, 0x1E, 0x00),
        MapHookEvent(0x42, 0x30, 0x00),
        MapHookEvent(0x42, 0x30, 0x80),
        MapHookEvent(0x41, 0x1E, 0x80),
    };
    CapturedKey result;
    for (const KeyCaptureNotice& n : events) {
        CapturedKey key = ProcessHookOneKey(n.vk, n.lParam);
        if (key.captured) {
            result = key;
        }
    }
    EXPECT_EQ(result.usage, 0x04);
    EXPECT_EQ(result.name, L"A");
}

TEST_F(KeyAssignment, EveryNotificationIsWrittenToTheDebugger) {
    DiagCapture diag;
    ProcessHookOneKey(0x41, 0x80);
    // The expected text must match character for character, including the values printed in hex
    // without a prefix and the trailing newline.
    EXPECT_TRUE(diag.Contains(L"CDlgKeyAssi::ProcessHookOneKey wparaw:41,lparam:80\n"));
}

// In these cases positions 0..107 give a key, while 108..114 and -1 give none.
TEST_F(KeyAssignment, RestoreDefault) {
    const struct {
        int position;
        bool captured;
        uint8_t usage;
        const wchar_t* name;
    } cases[] = {
        {0, true, 0x29, L"Esc"},
        {13, true, 0x46, L"Prnt Scrn"},
        {43, true, 0x28, L"Enter"},
        {54, true, 0x33, L";"},
        {103, true, 0x58, L"Num Enter"},
        {107, true, 0x86, L"-\\"},
        {108, false, 0, L""},
        {113, false, 0, L""},
        {-1, false, 0, L""},
        {114, false, 0, L""},
    };
    for (const auto& c : cases) {
        const CapturedKey key = RestoreDefaultKey(c.position);
        EXPECT_EQ(key.captured, c.captured) << c.position;
        EXPECT_EQ(key.usage, c.usage) << c.position;
        EXPECT_EQ(key.name, c.name) << c.position;
    }
}

TEST_F(KeyAssignment, RestoreDefaultNamesTheKeyAsTheLayoutPrintsIt) {
    GermanKeyboardLayout german;
    LayoutScope scope(&german);
    // The usage stays that of the physical position. Only the printed name follows the German
    // layout.
    const CapturedKey key = RestoreDefaultKey(36); // the US "Y" position
    EXPECT_EQ(key.usage, 0x1C);
    EXPECT_EQ(key.name, L"Z");
}

// The boundary lies between 240 and 241. Usages up to 240 fill both fields, usages 241..244 show
// only the current name, and 0 and 255 show nothing.
TEST_F(KeyAssignment, StartShowsTheCurrentUsageBelow241) {
    const struct {
        uint8_t usage;
        const wchar_t* current;
        const wchar_t* edit;
    } cases[] = {
        {0x28, L"Enter", L"Enter"},
        {0x04, L"A", L"A"},
        {240, L"L-Button", L"L-Button"},
        {241, L"R-Button", L""},
        {244, L"Button 5", L""},
        {255, L"", L""},
        {0, L"", L""},
    };
    for (const auto& c : cases) {
        const KeyAssignmentStart start = StartKeyAssignment(c.usage);
        EXPECT_EQ(start.currentName, c.current) << int(c.usage);
        EXPECT_EQ(start.editText, c.edit) << int(c.usage);
    }
}

} // namespace
