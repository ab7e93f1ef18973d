// Path equality as the file system sees it: ignoring case, ordinal (no locale).
// Platform twin: path_compare_posix.cpp / win32/path_compare_win32.cpp.
#pragma once

#include <string>

bool SamePathTextIgnoringCase(const std::wstring& a, const std::wstring& b);
