/*
 * Fills an OPENFILENAMEW from the request and runs the system's open or save dialog. It returns
 * the chosen path, or an empty string when nothing was chosen. A cancel is quiet, while a real
 * failure of the dialog is written to the diagnostics.
 */
#include "config/shell/win32/file_dialogs.h"

#include "config/shell/path_text.h"
#include "settings/diag.h"

#include <commdlg.h>

std::wstring RunFileDialog(const FileDialogRequest& request) {
    std::wstring buffer(kFileDialogBufferChars, L'\0');
    // The converted filter lives until the dialog returns, because ofn only points into it.
    const std::wstring filter = DialogFilter(request.filter);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = request.owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kFileDialogBufferChars;
    // An empty folder becomes null, which leaves the choice to the system.
    ofn.lpstrInitialDir = request.initialFolder.empty() ? nullptr : request.initialFolder.c_str();
    ofn.lpstrDefExt = request.defaultExtension;
    // The process's current folder stays where it was.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    // A save asks before overwriting; an open insists that the file exists.
    ofn.Flags |= request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    if (request.multipleSelection)
        ofn.Flags |= OFN_ALLOWMULTISELECT;
    const BOOL chosen = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) {
        // CommDlgExtendedError returns 0 when the user cancelled, so only failures are logged.
        if (const DWORD error = CommDlgExtendedError())
            DiagPrintf(L"RunFileDialog: the file dialog failed (%lu)\n", static_cast<unsigned long>(error));
        return {};
    }
    // A multiple selection can hold a folder and names separated by NULs, and FirstSelectedFile
    // takes the first file. Otherwise c_str ends the path at its terminator.
    return request.multipleSelection ? FirstSelectedFile(buffer) : std::wstring(buffer.c_str());
}
