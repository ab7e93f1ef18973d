#include "config/keys/key_names.h"

#include "settings/key_tables.h"
#include "settings/text_utf16.h"

namespace {

struct NamedCode {
    uint8_t code;
    const wchar_t* name;
};

// Codes whose name is not simply derived from a run of letters, digits or F keys.
// The punctuation names are those of the codes the capture hook reports for the
// physical positions, so they do not follow the layout.
constexpr NamedCode kKeyNames[] = {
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

std::wstring Text(const std::vector<std::wstring>& texts, unsigned id) {
    size_t index = id - kKeyNameTextFirst;
    return index < texts.size() ? texts[index] : std::wstring();
}

// Type 2: the modifiers in a fixed order before the key.
std::wstring WithModifiers(uint8_t modifiers, uint32_t usage) {
    std::wstring text;
    if (modifiers & 1) {
        text += L"Ctrl+";
    }
    if (modifiers & 2) {
        text += L"Shift+";
    }
    if (modifiers & 4) {
        text += L"Alt+";
    }
    if (modifiers & 8) {
        text += L"Win+";
    }
    return text + UsageName(usage);
}

// Type 6: media and application functions by function code.
std::wstring MediaName(uint16_t code, const std::vector<std::wstring>& texts) {
    switch (code) {
    case 176:
        return Text(texts, 505);
    case 177:
        return Text(texts, 506);
    case 178:
        return Text(texts, 504);
    case 179:
        return Text(texts, 515);
    case 180:
        return Text(texts, 514);
    case 183:
        return Text(texts, 520);
    case 184:
        return Text(texts, 511);
    case 185:
        return Text(texts, 509);
    case 186:
        return Text(texts, 510);
    case 187:
        return Text(texts, 508);
    case 192:
        return L"Screensave";
    case 194:
        return L"Explorer";
    case 195:
        return Text(texts, 517);
    case 196:
        return Text(texts, 507);
    case 197:
        return Text(texts, 521);
    case 198:
        return Text(texts, 522);
    // Named after what the keyboard is told to send for them: the browser's back,
    // forward and stop commands, its bookmarks, and the F5 key.
    case 189:
        return L"Browser Back";
    case 190:
        return L"Browser Forward";
    case 191:
        return L"Browser Stop";
    case 193:
        return L"Bookmarks";
    case 199:
        return L"Reload (F5)";
    default:
        return std::wstring();
    }
}

struct Shortcut {
    uint8_t modifiers; // 1 Ctrl, 4 Alt, 8 Windows key
    uint16_t usage;
    unsigned textId;     // a key-name text, or 0
    const wchar_t* name; // used when textId is 0
};

// Type 9: the fixed system shortcuts. Those without a key-name text are named
// after what the shortcut does in Windows.
constexpr Shortcut kShortcuts[] = {
    {4, 61, 513, nullptr},        {8, 21, 519, nullptr},        {8, 7, 518, nullptr},
    {1, 4, 0, L"Select All"},     {1, 6, 0, L"Copy"},           {1, 9, 0, L"Find"},
    {1, 17, 0, L"New"},           {1, 19, 0, L"Print"},         {1, 22, 0, L"Save"},
    {1, 25, 0, L"Paste"},         {1, 27, 0, L"Cut"},           {1, 29, 0, L"Undo"},
    {4, 43, 0, L"Switch Window"}, {8, 15, 0, L"Lock Computer"},
};

std::wstring ShortcutName(uint8_t modifiers, uint16_t usage, const std::vector<std::wstring>& texts) {
    for (const Shortcut& s : kShortcuts) {
        if (s.modifiers == modifiers && s.usage == usage) {
            return s.textId ? Text(texts, s.textId) : std::wstring(s.name);
        }
    }
    return std::wstring();
}

// Types 4, 5, 7 and 8 only arrive in profile files from elsewhere; the keyboard
// is sent nothing for them, which is what the name says.
bool IsForeignKind(uint8_t type, uint8_t modifiers) {
    switch (type) {
    case 4:
        return modifiers == 1 || modifiers == 4 || modifiers == 5 || modifiers == 6;
    case 5:
    case 8:
        return true;
    case 7:
        return modifiers >= 1 && modifiers <= 5;
    default:
        return false;
    }
}

// File name and extension of a path, without its folder or drive.
std::wstring FileNameOf(const std::wstring& path) {
    size_t start = path.find_last_of(L"\\/");
    if (start == std::wstring::npos) {
        start = path.size() >= 2 && path[1] == L':' ? 1 : std::wstring::npos;
    }
    return start == std::wstring::npos ? path : path.substr(start + 1);
}

} // namespace

std::wstring KeyName(uint32_t vk) {
    if (vk >= 48 && vk <= 57) {
        return std::wstring(1, static_cast<wchar_t>(vk));
    }
    if (vk >= 65 && vk <= 90) {
        return std::wstring(1, static_cast<wchar_t>(vk));
    }
    if (vk >= 96 && vk <= 105) {
        return L"Num " + std::to_wstring(vk - 96);
    }
    if (vk >= 112 && vk <= 123) {
        return L"F" + std::to_wstring(vk - 111);
    }
    for (const NamedCode& k : kKeyNames) {
        if (k.code == vk) {
            return k.name;
        }
    }
    return std::wstring();
}

std::wstring UsageName(uint32_t usage) {
    uint32_t vk = 0;
    if (!TanslateUID2VK(usage, &vk)) {
        return std::wstring();
    }
    return KeyName(vk);
}

std::wstring SlotDisplayName(const MacroKeyInfo& slot, const std::vector<std::wstring>& keyNameTexts) {
    switch (slot.AssignType) {
    case kAssignNone:
        return Text(keyNameTexts, 525);
    case kAssignKey:
        return WithModifiers(slot.ModifierBits, slot.KeyCode);
    case kAssignMacro:
        return FieldText(slot.MacroName);
    case kAssignMedia:
        return MediaName(slot.KeyCode, keyNameTexts);
    case kAssignShortcut:
        return ShortcutName(slot.ModifierBits, slot.KeyCode, keyNameTexts);
    case kAssignCtrlDigit:
        return UsageName(slot.KeyCode);
    case kAssignLaunch:
        return FileNameOf(FieldText(slot.LaunchPath));
    default:
        return IsForeignKind(slot.AssignType, slot.ModifierBits) ? L"Unsupported" : std::wstring();
    }
}
