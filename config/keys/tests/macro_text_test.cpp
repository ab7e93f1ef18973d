/*
 * Checks the text rules the macro store relies on: names compared after trimming blanks and
 * without case across Latin, Greek and Cyrillic letters, names read from fixed fields no further
 * than the field's end, and numbers typed into the repeat and delay fields saturating at their
 * limits instead of wrapping.
 */
#include "config/keys/macro_name.h"
#include "config/keys/macro_number_field.h"
#include "config/keys/tests/macro_test_support.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(MacroNames, TrimAndCompareWithoutCase) {
    struct Case {
        std::wstring a, b;
        bool same;
    } cases[] = {
        {L"Fire", L"fire", true},
        {L"  Fire\t", L"FIRE", true},
        {L"Fire ball", L"fire BALL", true},
        {L"Fire", L"Fireball", false},
        {L"\u00c9t\u00e9", L"\u00e9T\u00c9", true},             // Latin-1
        {L"\u0141\u00f3d\u017a", L"\u0142\u00d3D\u0179", true}, // Latin Extended-A
        {L"\u0391\u03b8\u03b7\u03bd\u03b1", L"\u03b1\u0398\u0397\u039d\u0391", true},
        {L"\u041c\u0430\u043a\u0440\u043e\u0441", L"\u043c\u0410\u041a\u0420\u041e\u0421", true},
        {L"\u0130", L"i", false},
        {L"", L"   ", true},
        {L"\u6210\u529f", L"\u6210\u529f", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameMacroName(c.a, c.b), c.same) << Utf8FromWide(c.a) << " / " << Utf8FromWide(c.b);
    }
    EXPECT_EQ(TrimName(L" \t a b \r\n"), L"a b");
}

TEST(MacroNames, StoredNamesAreReadUpToTheirFieldsEnd) {
    MacroEntry e{};
    std::fill(std::begin(e.MacroName), std::end(e.MacroName), u'A');
    // A name filling its field with no terminator reads as all 50 characters; NameAsAssigned gives
    // 19 and a slot name 20.
    EXPECT_EQ(EntryName(e), std::wstring(50, L'A'));
    EXPECT_EQ(NameAsAssigned(e), std::wstring(19, L'A'));
    MacroKeyInfo s{};
    std::fill(std::begin(s.MacroName), std::end(s.MacroName), u'B');
    EXPECT_EQ(SlotMacroName(s), std::wstring(20, L'B'));
}

TEST(MacroNumberFields, SaturateInsteadOfWrapping) {
    struct Case {
        std::wstring text;
        int repeat;
        bool repeatRewritten;
        int delay;
    } cases[] = {
        {L"12", 12, false, 12},
        {L"  7x", 7, false, 7},
        {L"0", 1, true, 1},
        {L"abc", 1, true, 1},
        {L"", 1, true, 1},
        {L"-5", 1, true, 1},
        {L"255", 255, false, 255},
        {L"300", 255, true, 300},
        {L"65535", 255, true, 65535},
        {L"65536", 255, true, 65535},
        {L"4294967297", 255, true, 65535},
        {L"99999999999", 255, true, 65535},
        {L"99999999999999999999999999", 255, true, 65535},
    };
    for (const Case& c : cases) {
        // Leading digits count and trailing text is ignored, so "  7x" gives 7 unchanged; repeat
        // values below 1 or unreadable become 1 and above 255 become 255, with rewrite set, while
        // delays stay within 1 to 65535.
        FieldNumber r = RepeatFieldValue(c.text);
        EXPECT_EQ(r.value, c.repeat) << Utf8FromWide(c.text);
        EXPECT_EQ(r.rewrite, c.repeatRewritten) << Utf8FromWide(c.text);
        EXPECT_EQ(DelayFieldValue(c.text).value, c.delay) << Utf8FromWide(c.text);
    }
    EXPECT_EQ(LeadingDecimal(L"18446744073709551615"), UINT64_MAX);
    // One past UINT64_MAX stays at UINT64_MAX instead of wrapping to 0.
    EXPECT_EQ(LeadingDecimal(L"18446744073709551616"), UINT64_MAX);
    EXPECT_EQ(DelayLineText(250), L"250 ms");
}

} // namespace
