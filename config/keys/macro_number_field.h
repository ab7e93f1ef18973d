// Numbers typed into the macro manager's repeat field and delay editor. Text
// is read as its leading decimal number after leading white space and clamped
// into the field's range; a number too long for any integer saturates instead
// of wrapping, so "99999999999" is the largest value, never a small one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The leading decimal number, saturated at UINT64_MAX; 0 when there is none.
uint64_t LeadingDecimal(std::wstring_view text);

struct FieldNumber {
    int value;
    bool rewrite; // the text did not hold the value; show "%d" of value instead
};

// Repeat field: 1..255 (no number and 0 become 1).
FieldNumber RepeatFieldValue(std::wstring_view text);
// Delay editor: 1..65,535 milliseconds.
FieldNumber DelayFieldValue(std::wstring_view text);

std::wstring DelayLineText(int delayMs); // "%d ms"
