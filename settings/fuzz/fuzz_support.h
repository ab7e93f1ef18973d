// Shared by the fuzz targets: a check that stops the run with a message (libFuzzer
// keeps the input that failed), and the tally of distinct inputs printed at the end
// of a run beside libFuzzer's own figures.
#pragma once

#include <cstddef>
#include <cstdint>

// Prints "fuzz check failed: <what>" and aborts when the condition is false.
void FuzzCheck(bool condition, const char* what);

// Counts the input among the distinct inputs of this run; the count is printed as
// "tally: distinct inputs N" when the process ends.
void TallyInput(const uint8_t* data, size_t size);

struct ProfileRecord;
// The names of a record as a save and a load leave them: the INI format keeps a
// value on one line, without blanks around it or one pair of enclosing quotes.
void NamesAsSaved(ProfileRecord& record);
