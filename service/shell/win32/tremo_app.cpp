/*
 * Runs the service program once: it claims the instance mutex, builds the hidden service window
 * with its two icons, pumps messages until WM_QUIT, then shuts the window down.
 */
#include "service/shell/win32/tremo_app.h"

#include "service/shell/win32/tremo_dlg.h"
#include "settings/diag.h"

constexpr wchar_t kInstanceMutex[] = L"HIDloader";
constexpr int kAppIconId = 128;

int CTremoApp::InitInstance() {
    mutex_.reset(CreateMutexW(nullptr, FALSE, kInstanceMutex));
    // A second copy gets a handle to the existing mutex with ERROR_ALREADY_EXISTS and ends with
    // code 0, as does a failed CreateMutexW.
    if (!mutex_ || GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;

    HICON icon = LoadIconW(instance_, MAKEINTRESOURCEW(kAppIconId));
    // The tray shows the icon at its own small size, drawn for it rather than shrunk.
    UniqueIcon trayIcon(
        static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    CTremoDlg dlg(instance_, icon, trayIcon ? trayIcon.get() : icon);
    if (!dlg.Create()) {
        DiagWrite(L"The service window could not start: Tremo ends\n");
        return 1;
    }
    MSG msg;
    int exitCode = 0;
    for (;;) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            exitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (got == -1)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // A reader that did not stop still uses the window's objects, so the process ends here, before
    // dlg's destructor could free them.
    if (!dlg.Shutdown())
        ExitProcess(static_cast<UINT>(exitCode));
    return exitCode;
}
