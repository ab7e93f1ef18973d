#include "config/keys/macro_name.h"
#include "settings/text_utf16.h"

#include <iterator>

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

// Simple case folding of the scripts a name is likely to use. The C library's
// towlower follows the locale, which differs between the test machine and
// the user's, so the program carries its own.
uint32_t Fold(uint32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    // Latin Extended-A pairs capital/small by even/odd code point, with a shift
    // of parity between U+0138 and U+0148 and after U+0178; the dotted and
    // dotless i stay apart.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return c | 1;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return (c & 1) ? c + 1 : c;
    }
    return c;
}

} // namespace

std::wstring TrimName(std::wstring_view name) {
    size_t begin = 0;
    size_t end = name.size();
    while (begin < end && IsBlank(name[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(name[end - 1])) {
        --end;
    }
    return std::wstring(name.substr(begin, end - begin));
}

bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(static_cast<uint32_t>(a[i])) != Fold(static_cast<uint32_t>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool SameMacroName(std::wstring_view a, std::wstring_view b) {
    return SameNameIgnoringCase(TrimName(a), TrimName(b));
}

std::wstring EntryName(const MacroEntry& entry) { return FieldText(entry.MacroName); }

std::wstring SlotMacroName(const MacroKeyInfo& slot) { return FieldText(slot.MacroName); }

std::wstring NameAsAssigned(const MacroEntry& entry) {
    MacroKeyInfo slot{};
    SetFieldText(slot.MacroName, EntryName(entry));
    return SlotMacroName(slot);
}
