// Path texts of the file dialogs and the settings folder: file titles, the
// comparison of two spellings of one path, and the platform file dialogs' text
// formats (NUL-separated filters and multiple selections).
#pragma once

#include <string>

// File name without folder and without extension ("C:\a\Test.gkp" -> "Test").
std::wstring FileTitleOf(const std::wstring& path);

// The path with '/' as '\', repeated separators and "." components removed, ".."
// resolved, the "\\?\" prefix dropped and trailing dots and blanks of each name
// removed, as Windows reads a path. Short (8.3) names and links are not resolved
// here: SameFileUnderAnySpelling (settings_paths.h) asks the file system.
std::wstring NormalizedPath(const std::wstring& path);

// Two spellings of one path: normalised, then compared ignoring case.
bool SamePath(const std::wstring& a, const std::wstring& b);

// The platform's filter format from the "text|pattern|" form: '|' becomes NUL and
// the list ends with two NULs.
std::wstring DialogFilter(const std::wstring& pipeSeparated);

// The first file of an open dialog's result buffer (NUL-separated, ending with two
// NULs): a single selection is the full path; a multiple selection is the folder
// followed by the file names, and the first file's full path is returned.
std::wstring FirstSelectedFile(const std::wstring& buffer);
