/*
 * Checks the three naming functions. KeyName is compared with a complete table of code names
 * written out independently. UsageName is checked through the key table and the installed layout.
 * SlotDisplayName is checked for each assignment type against fixture texts named "text" plus
 * their library number, so an expected value shows which text was chosen.
 */
#include "config/keys/key_names.h"
#include "config/keys/tests/layout_scope.h"
#include "settings/text_utf16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// The whole key name table, written out independently of the code under test.
std::map<uint32_t, std::wstring> ExpectedKeyNames() {
    std::map<uint32_t, std::wstring> names = {
        {8, L"BackSpace"},
        {9, L"Tab"},
        {13, L"Enter"},
        {19, L"Pause"},
        {20, L"Caps Lock"},
        {27, L"Esc"},
        {32, L"Space"},
        {33, L"Page Up"},
        {34, L"Page Down"},
        {35, L"End"},
        {36, L"Home"},
        {37, L"Left"},
        {38, L"Up"},
        {39, L"Right"},
        {40, L"Down"},
        {41, L"Select"},
        {43, L"Execute"},
        {44, L"Prnt Scrn"},
        {45, L"Insert"},
        {46, L"Delete"},
        {47, L"Help"},
        {91, L"Left Windows"},
        {92, L"Right Windows"},
        {93, L"APP"},
        {106, L"Num *"},
        {107, L"Num +"},
        {108, L"Num Enter"},
        {109, L"Num -"},
        {110, L"Num Del"},
        {111, L"Num /"},
        {144, L"Num Lock"},
        {145, L"Scroll Lock"},
        {160, L"Shift"},
        {161, L"Right Shift"},
        {162, L"Ctrl"},
        {163, L"Right Ctrl"},
        {164, L"Alt"},
        {165, L"Right Alt"},
        {186, L";"},
        {187, L"^"},
        {188, L","},
        {189, L"-"},
        {190, L"."},
        {191, L"/"},
        {192, L"\u534A\u89D2/\u5168\u89D2"},
        {193, L"-\\"},
        {194, L"Num ."},
        {219, L"@"},
        {220, L"]"},
        {221, L"["},
        {222, L":"},
        {226, L"|\\"},
        {240, L"L-Button"},
        {241, L"R-Button"},
        {242, L"M-Button"},
        {243, L"Button 4"},
        {244, L"Button 5"},
        {255, L"\\"},
    };
    const wchar_t* digits[] = {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"};
    // Adds codes 48..57 as "0".."9" and codes 96..105 as "Num 0".."Num 9".
    for (uint32_t i = 0; i < 10; ++i) {
        names[48 + i] = digits[i];
        names[96 + i] = std::wstring(L"Num ") + digits[i];
    }
    // Adds codes 65..90 as "A".."Z".
    for (uint32_t i = 0; i < 26; ++i) {
        names[65 + i] = std::wstring(1, static_cast<wchar_t>(L'A' + i));
    }
    const wchar_t* functionKeys[] = {L"F1", L"F2", L"F3", L"F4",  L"F5",  L"F6",
                                     L"F7", L"F8", L"F9", L"F10", L"F11", L"F12"};
    // Adds codes 112..123 as "F1".."F12".
    for (uint32_t i = 0; i < 12; ++i) {
        names[112 + i] = functionKeys[i];
    }
    return names;
}

TEST(KeyNames, EveryCodeHasItsTextAndTheRestAreEmpty) {
    const auto expected = ExpectedKeyNames();
    // Covers 0..299 so that codes above one byte are also required to have empty names.
    for (uint32_t vk = 0; vk < 300; ++vk) {
        auto it = expected.find(vk);
        EXPECT_EQ(KeyName(vk), it == expected.end() ? std::wstring() : it->second) << "code " << vk;
    }
    EXPECT_EQ(KeyName(42), L"");
    EXPECT_EQ(KeyName(250), L"");
}

// A usage is named after its table code. For example, 0x33 gives ";" (code 186) and 0x64 gives
// "|\\" (code 226). Usages 0x00, 0x03 and 0x1000 have no name.
TEST(KeyNames, UsageNamesGoThroughTheKeyTable) {
    LayoutScope us(&UsLayout());
    const struct {
        uint32_t usage;
        const wchar_t* name;
    } cases[] = {
        {0x28, L"Enter"},    {0x58, L"Num Enter"}, {0x04, L"A"},    {0x1E, L"1"},          {0x33, L";"},
        {0x2D, L"-"},        {0x46, L"Prnt Scrn"}, {0xE0, L"Ctrl"}, {0xE4, L"Right Ctrl"}, {0x89, L"\\"},
        {0xF0, L"L-Button"}, {0x64, L"|\\"},       {0x03, L""},     {0x00, L""},           {0x1000, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsageName(c.usage), c.name) << std::hex << c.usage;
    }
}

TEST(KeyNames, LettersAreNamedAsTheLayoutPrintsThem) {
    YzSwappedKeyboardLayout swapped;
    LayoutScope scope(&swapped);
    EXPECT_EQ(UsageName(0x1C), L"Z"); // the key at the US "Y" position
    EXPECT_EQ(UsageName(0x1D), L"Y");
    EXPECT_EQ(UsageName(0x33), L";"); // punctuation is fixed by scan code
}

class SlotNames : public ::testing::Test {
protected:
    // Text i is "text" followed by (kKeyNameTextFirst + i), so each expected string identifies the
    // library index that was used.
    SlotNames() : texts(kKeyNameTextCount) {
        for (int i = 0; i < kKeyNameTextCount; ++i) {
            texts[i] = L"text" + std::to_wstring(kKeyNameTextFirst + i);
        }
        // Zeroing the slot clears every field that Name does not set, including the name and path
        // texts.
        std::memset(&slot, 0, sizeof slot);
    }
    // Sets only the type, the modifier bits and the key, then formats the slot.
    std::wstring Name(uint8_t type, uint8_t modifiers, uint16_t key) {
        slot.AssignType = type;
        slot.ModifierBits = modifiers;
        slot.KeyCode = key;
        return SlotDisplayName(slot, texts);
    }

    LayoutScope us{&UsLayout()};
    std::vector<std::wstring> texts;
    MacroKeyInfo slot;
};

// Bit 1 is Ctrl, bit 2 Shift, bit 4 Alt and bit 8 Win, always printed in that order, so 15 gives
// all four. With 0xF4 only the bit worth 4 counts, giving "Alt+A".
TEST_F(SlotNames, KeyWithModifiers) {
    EXPECT_EQ(Name(2, 1, 0x1E), L"Ctrl+1");
    EXPECT_EQ(Name(2, 15, 0x3E), L"Ctrl+Shift+Alt+Win+F5");
    EXPECT_EQ(Name(2, 3, 0x04), L"Ctrl+Shift+A");
    EXPECT_EQ(Name(2, 0, 0x04), L"A");
    EXPECT_EQ(Name(2, 0xF4, 0x04), L"Alt+A") << "bits above 3 are no modifiers";
    EXPECT_EQ(Name(2, 1, 0), L"Ctrl+") << "the factory slots 6..9 carry no key";
    EXPECT_EQ(Name(10, 0, 0x49), L"Insert");
    EXPECT_EQ(Name(10, 1, 0x1E), L"1") << "no prefix for type 10";
}

// Type 1 gives text 525 whatever the key. For type 6, keys 176..199 map to library texts or fixed
// English names, with gaps at 181, 182 and 188. Key 200 and key 0 give nothing.
TEST_F(SlotNames, TextsOfTheLocalisationLibrary) {
    EXPECT_EQ(Name(1, 0, 0), L"text525");
    const struct {
        uint16_t key;
        const wchar_t* name;
    } media[] = {
        {176, L"text505"},
        {177, L"text506"},
        {178, L"text504"},
        {179, L"text515"},
        {180, L"text514"},
        {183, L"text520"},
        {184, L"text511"},
        {185, L"text509"},
        {186, L"text510"},
        {187, L"text508"},
        {192, L"Screensave"},
        {194, L"Explorer"},
        {195, L"text517"},
        {196, L"text507"},
        {197, L"text521"},
        {198, L"text522"},
        {189, L"Browser Back"},
        {190, L"Browser Forward"},
        {191, L"Browser Stop"},
        {193, L"Bookmarks"},
        {199, L"Reload (F5)"},
        {181, L""},
        {182, L""},
        {188, L""},
        {200, L""},
        {0, L""},
    };
    for (const auto& m : media) {
        EXPECT_EQ(Name(6, 0, m.key), m.name) << m.key;
    }
    // With no texts, names that come from the library become empty.
    texts.clear();
    EXPECT_EQ(Name(1, 0, 0), L"") << "a library without texts gives empty names";
    EXPECT_EQ(Name(6, 0, 176), L"");
}

// Type 9 needs both the modifiers and the key to match. For example, (4, 61) is named but (1, 61)
// is not, and (1, 4) is "Select All" but (4, 4) and (2, 4) are empty.
TEST_F(SlotNames, SystemShortcuts) {
    const struct {
        uint8_t modifiers;
        uint16_t key;
        const wchar_t* name;
    } cases[] = {
        {4, 61, L"text513"},
        {8, 21, L"text519"},
        {8, 7, L"text518"},
        {1, 4, L"Select All"},
        {1, 6, L"Copy"},
        {1, 9, L"Find"},
        {1, 17, L"New"},
        {1, 19, L"Print"},
        {1, 22, L"Save"},
        {1, 25, L"Paste"},
        {1, 27, L"Cut"},
        {1, 29, L"Undo"},
        {4, 43, L"Switch Window"},
        {8, 15, L"Lock Computer"},
        {1, 61, L""},
        {4, 4, L""},
        {2, 4, L""},
        {8, 8, L""},
        {0, 0, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Name(9, c.modifiers, c.key), c.name) << int(c.modifiers) << "/" << c.key;
    }
}

TEST_F(SlotNames, MacroNameIsTheSlotsOwnCopy) {
    SetFieldText(slot.MacroName, L"Reload");
    EXPECT_EQ(Name(3, 0, 0), L"Reload");
    // Fills all 20 characters, so the name is read only up to the end of its field.
    for (StoredChar& c : slot.MacroName) {
        c = u'x'; // no terminator, as a damaged file can hold
    }
    EXPECT_EQ(Name(3, 0, 0), std::wstring(20, L'x'));
}

// The name is what follows the last "\\", "/" or drive colon. A path that ends in a separator
// gives an empty name.
TEST_F(SlotNames, ProgramShowsItsFileNameOnly) {
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Games\\Orbit\\orbit.exe", L"orbit.exe"},
        {L"orbit.exe", L"orbit.exe"},
        {L"C:orbit.exe", L"orbit.exe"},
        {L"D:/tools/run me.bat", L"run me.bat"},
        {L"\\\\server\\share\\tool", L"tool"},
        {L"C:\\Games\\", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        // Clears the whole path field so each case starts from zeros, whatever SetFieldText leaves
        // beyond its text.
        std::memset(slot.LaunchPath, 0, sizeof slot.LaunchPath);
        SetFieldText(slot.LaunchPath, c.path);
        EXPECT_EQ(Name(11, 0, 0), c.name) << Utf8FromWide(c.path);
    }
}

// Types 4, 5, 7 and 8 count as "Unsupported" only for some modifier values. Type 4 does so for 1,
// 4, 5 and 6 but not 0, 2 or 7, and type 7 for 1 and 5 only. Types 0, 12 and 255 give nothing.
TEST_F(SlotNames, KindsFromOtherSoftware) {
    const struct {
        uint8_t type;
        uint8_t modifiers;
        const wchar_t* name;
    } cases[] = {
        {4, 1, L"Unsupported"},
        {4, 4, L"Unsupported"},
        {4, 5, L"Unsupported"},
        {4, 6, L"Unsupported"},
        {4, 0, L""},
        {4, 2, L""},
        {4, 7, L""},
        {5, 0, L"Unsupported"},
        {5, 9, L"Unsupported"},
        {7, 1, L"Unsupported"},
        {7, 5, L"Unsupported"},
        {7, 0, L""},
        {7, 6, L""},
        {8, 0, L"Unsupported"},
        {0, 0, L""},
        {12, 0, L""},
        {255, 1, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Name(c.type, c.modifiers, 0x04), c.name) << int(c.type) << "/" << int(c.modifiers);
    }
}

} // namespace
