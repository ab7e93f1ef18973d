/*
 * Checks how MapHookEvent turns a low-level hook event (code, scan code, flags) into the
 * notification the dialog receives. The scan code moves into lParam bits 16..23, only flag bits 0
 * and 7 are kept, and some codes are replaced by the one fixed for their scan code. The tests then
 * send physical keys through MapHookEvent and ProcessHookOneKey on several layouts. Finally they
 * check how CapturedUsage reads a notification that carries no scan code.
 */
#include "config/keys/key_assignment.h"
#include "config/keys/key_capture.h"
#include "config/keys/tests/layout_scope.h"
#include "settings/key_tables.h"

#include <gtest/gtest.h>

namespace {

// Examples: code 0xC0 with scan 0x27 reports 0xBA and lParam 0x270000. Flags 0x31 keep only bit 0,
// giving 0x380001. Code 0x1A5 is cut to 0xA5. A scan code of 0x127 puts no scan code into lParam
// at all.
TEST(KeyCaptureHook, EventsBecomeNotifications) {
    const struct {
        uint32_t vk, scan, flags;
        uint32_t reportedVk;
        intptr_t lParam;
        const char* what;
    } cases[] = {
        {0x41, 0x1E, 0x00, 0x41, 0x1E0000, "a letter keeps its code"},
        {0x41, 0x1E, 0x80, 0x41, 0x1E0080, "release sets bit 7"},
        {0xC0, 0x27, 0x00, 0xBA, 0x270000, "key right of L is fixed by its scan code"},
        {0xBD, 0x35, 0x00, 0xBF, 0x350000, "German '-' is the main '/' key"},
        {0x6F, 0x35, 0x01, 0x6F, 0x350001, "keypad '/' (extended) keeps its own code"},
        {0x6F, 0x35, 0x81, 0x6F, 0x350081, "keypad '/' released"},
        {0x0D, 0x1C, 0x01, 0x0D, 0x1C0001, "keypad Enter keeps the extended bit"},
        {0xE2, 0x73, 0x00, 0xC1, 0x730000, "national key fixed by scan code"},
        {0x1D, 0x7D, 0x00, 0xFF, 0x7D0000, "national key fixed by scan code"},
        {0xA5, 0x38, 0x31, 0xA5, 0x380001, "injected and Alt-down flags are dropped"},
        {0x1A5, 0x38, 0x00, 0xA5, 0x380000, "only the low byte of the code"},
        {0x41, 0x127, 0x00, 0x41, 0x000000, "a scan code beyond a byte is not passed on"},
        {0xBA, 0x127, 0x00, 0xBA, 0x000000, "and never taken for its low byte"},
    };
    for (const auto& c : cases) {
        const KeyCaptureNotice n = MapHookEvent(c.vk, c.scan, c.flags);
        EXPECT_EQ(n.vk, c.reportedVk) << c.what;
        EXPECT_EQ(n.lParam, c.lParam) << c.what;
    }
}

// Pressing every physical key that has a scan code, on a layout, through the hook
// and the dialog, captures the usage of that physical key.
void ExpectEveryPhysicalKeyCaptured(const KeyboardLayout& layout, const char* name) {
    LayoutScope scope(&layout);
    // Entries whose scan is 0 have no physical key to press, so they are skipped.
    for (const KeyUsageEntry& e : KeyUsageTable) {
        if (e.scan == 0) {
            continue;
        }
        // Each key is sent once pressed (0x00) and once released (0x80), and both must give the
        // same usage.
        for (uint32_t flags : {0x00u, 0x80u}) {
            // The code comes from the layout under test, just as the hook would receive it. The
            // usage must be recovered whatever code that layout reports for the key.
            const KeyCaptureNotice n = MapHookEvent(layout.ScanToVirtualKey(e.scan), e.scan, flags);
            const CapturedKey key = ProcessHookOneKey(n.vk, n.lParam);
            EXPECT_TRUE(key.captured) << name << " scan " << std::hex << e.scan;
            EXPECT_EQ(key.usage, e.usage) << name << " scan " << std::hex << e.scan;
        }
    }
}

// The layouts must outlive the helper calls. Each call installs its own scope and removes it
// again.
TEST(KeyCaptureHook, PhysicalKeysOnEveryLayout) {
    YzSwappedKeyboardLayout swapped;
    GermanKeyboardLayout german;
    FrenchKeyboardLayout french;
    ExpectEveryPhysicalKeyCaptured(UsLayout(), "US");
    ExpectEveryPhysicalKeyCaptured(swapped, "Y/Z swapped");
    ExpectEveryPhysicalKeyCaptured(german, "German");
    ExpectEveryPhysicalKeyCaptured(french, "French");
}

// German scan 0x27 reports the usage of the US semicolon key, 0x33. Y and Z swap, so scan 0x15
// gives usage 0x1C named "Z".
TEST(KeyCaptureHook, PunctuationOnAGermanLayout) {
    GermanKeyboardLayout german;
    LayoutScope scope(&german);
    const struct {
        uint32_t scan;
        uint32_t usage;
        const wchar_t* name;
    } cases[] = {
        {0x27, 0x33, L";"}, // German "ö", the US semicolon position
        // The names are those of the fixed codes' table, whatever the keycaps say.
        {0x1A, 0x2F, L"@"},
        {0x1B, 0x30, L"["},
        {0x0C, 0x2D, L"-"},
        {0x29, 0x35, L"\u534A\u89D2/\u5168\u89D2"},
        {0x2B, 0x31, L"]"},
        {0x35, 0x38, L"/"},
        {0x15, 0x1C, L"Z"},
        {0x2C, 0x1D, L"Y"},
    };
    for (const auto& c : cases) {
        const KeyCaptureNotice n = MapHookEvent(german.ScanToVirtualKey(c.scan), c.scan, 0);
        const CapturedKey key = ProcessHookOneKey(n.vk, n.lParam);
        EXPECT_EQ(key.usage, c.usage) << std::hex << c.scan;
        EXPECT_EQ(key.name, c.name) << std::hex << c.scan;
    }
}

// Keypad "/" and main "/" share scan 0x35, and the two Enter keys share 0x1C. Only the extended
// bit in lParam separates them, and a release (0x81) leaves the result unchanged.
TEST(KeyCaptureHook, KeypadKeysSharingScanCodes) {
    GermanKeyboardLayout german;
    LayoutScope scope(&german);
    const struct {
        uint32_t vk, scan, flags;
        uint32_t usage;
        const wchar_t* name;
    } cases[] = {
        {0x6F, 0x35, 0x01, 0x54, L"Num /"},
        {0x0D, 0x1C, 0x01, 0x58, L"Num Enter"},
        {0x0D, 0x1C, 0x81, 0x58, L"Num Enter"},
        {0x0D, 0x1C, 0x00, 0x28, L"Enter"},
    };
    for (const auto& c : cases) {
        const KeyCaptureNotice n = MapHookEvent(c.vk, c.scan, c.flags);
        const CapturedKey key = ProcessHookOneKey(n.vk, n.lParam);
        EXPECT_EQ(key.usage, c.usage) << key.usage;
        EXPECT_EQ(key.name, c.name);
    }
}

TEST(KeyCaptureHook, NotificationsWithoutScanCodeFollowTheLayout) {
    // Posted by something other than the hook: nothing says the code was fixed.
    YzSwappedKeyboardLayout swapped;
    LayoutScope scope(&swapped);
    // With lParam 0 there is no scan code, so the code is read through the current layout. On the
    // Y/Z-swapped layout, code 0x59 gives usage 0x1D.
    uint32_t usage = 0;
    EXPECT_TRUE(CapturedUsage(0x59, 0, &usage));
    EXPECT_EQ(usage, 0x1Du);
    EXPECT_TRUE(CapturedUsage(0xBA, 0, &usage));
    EXPECT_EQ(usage, 0x33u);
    // An uncaptured code returns false and also sets usage to 0.
    EXPECT_FALSE(CapturedUsage(0x07, 0, &usage));
    EXPECT_EQ(usage, 0u);
}

} // namespace
