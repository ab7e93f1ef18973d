// "BUTTONPOS" values from skin files anyone can edit: any text parses without
// overflow, the label is the text before the first comma cut to 39 characters,
// and where the C library's "%d,%d,%d,%d" is defined (plain text, numbers that fit)
// the numbers are exactly what it reads.
//
// Input: the value as UTF-16LE code units.
#include "config/skin/button_pos.h"
#include "settings/fuzz/fuzz_support.h"

#include <climits>
#include <cstdint>
#include <cwchar>
#include <string>

namespace {

// Where the platform's scanf has a defined answer: ASCII without NUL, and no run
// of more than nine digits (a longer one may not fit an int).
bool ScanfDefined(const std::wstring& text) {
    size_t digits = 0;
    for (wchar_t c : text) {
        if (c == 0 || c >= 0x80) {
            return false;
        }
        digits = c >= L'0' && c <= L'9' ? digits + 1 : 0;
        if (digits > 9) {
            return false;
        }
    }
    return true;
}

int64_t Saturated(int64_t v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TallyInput(data, size);
    std::wstring value;
    for (size_t i = 0; i + 1 < size; i += 2) {
        value.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
    }
    const ButtonPos pos = ParseButtonPos(value);

    const size_t comma = value.find(L',');
    const std::wstring label = comma == std::wstring::npos
                                   ? std::wstring()
                                   : value.substr(0, comma < kButtonPosLabelMax ? comma : kButtonPosLabelMax);
    FuzzCheck(pos.label == label, "the label is not the text before the first comma");

    if (ScanfDefined(value)) {
        const std::wstring numbers = comma == std::wstring::npos ? value : value.substr(comma + 1);
        int f[4] = {0, 0, 0, 0};
        std::swscanf(numbers.c_str(), L"%d,%d,%d,%d", &f[0], &f[1], &f[2], &f[3]);
        FuzzCheck(pos.rect.left == f[0] && pos.rect.top == f[1], "x or y differs from %d");
        FuzzCheck(pos.rect.right == Saturated(int64_t{f[0]} + f[2]) &&
                      pos.rect.bottom == Saturated(int64_t{f[1]} + f[3]),
                  "width or height differs from %d");
    }
    return 0;
}
