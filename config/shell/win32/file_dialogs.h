// The platform's open and save dialogs, filled in for this build: the structure
// size the build was compiled with, an owner (disabled while the dialog runs, so
// the main window can neither switch profile nor apply meanwhile), the filter in
// its NUL-separated form, a default extension without "*." and a buffer that
// holds long paths.
#pragma once

#include <windows.h>

#include <string>

struct FileDialogRequest {
    HWND owner = nullptr;
    std::wstring filter;                   // "text|pattern|" form
    const wchar_t* defaultExtension = L""; // "gkp", "exe"
    std::wstring initialFolder;            // empty: the system's choice
    bool save = false;                     // save dialog (asks before overwriting) or open dialog
    bool multipleSelection = false;        // the first file of a selection is taken
};

// The chosen file's full path; empty when the dialog was cancelled or failed.
std::wstring RunFileDialog(const FileDialogRequest& request);

// Characters of the dialogs' result buffer: the longest path the platform takes,
// with room for a selection of several files.
constexpr DWORD kFileDialogBufferChars = 65536;
