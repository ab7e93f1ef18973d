// Full-path comparison without regard to case, as the file system compares names:
// one rule for both programs, so the configuration program refuses to link a
// program to two profiles exactly when the service would take them for the same.
// Platform twin: path_compare_posix.cpp / win32/path_compare_win32.cpp.
#pragma once

#include <string>

bool PathsEqualIgnoringCase(const std::wstring& a, const std::wstring& b);
