/*
 * Reads numbers typed into the repeat and delay fields: the leading digits after blanks,
 * saturating instead of wrapping, then fitted into the field's range.
 */
#include "config/keys/macro_number_field.h"
#include "config/keys/macro_entry.h"

#include <limits>

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

// A number out of range gives the nearer bound with rewrite set. Blank text reads as 0, so with
// low 1 it becomes {1, true}.
FieldNumber Clamp(std::wstring_view text, uint64_t low, uint64_t high) {
    uint64_t n = LeadingDecimal(text);
    if (n < low) {
        return {static_cast<int>(low), true};
    }
    if (n > high) {
        return {static_cast<int>(high), true};
    }
    return {static_cast<int>(n), false};
}

} // namespace

uint64_t LeadingDecimal(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    uint64_t n = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        auto digit = static_cast<uint64_t>(text[i] - L'0');
        // Once n exceeds (max - digit) / 10, n * 10 + digit would overflow, so n sticks at the
        // maximum for every later digit.
        n = n > (kMax - digit) / 10 ? kMax : n * 10 + digit;
    }
    return n;
}

FieldNumber RepeatFieldValue(std::wstring_view text) { return Clamp(text, 1, kMaxRepeatCount); }

FieldNumber DelayFieldValue(std::wstring_view text) { return Clamp(text, 1, kMaxDelayMs); }

std::wstring DelayLineText(int delayMs) { return std::to_wstring(delayMs) + L" ms"; }
