// Win32 twins of the shell's small ports: the configuration program's window, the
// tray icon, the reader's release and the pauses.
#pragma once

#include "service/shell/shell_ports.h"
#include "base/win32/program_folder.h"
#include "base/window_messages.h"

#include <windows.h>

#include <string>

constexpr UINT kTrayIconId = 128;

// The folder of the running program, with a trailing backslash.

class Win32ConfigWindow : public ConfigWindow {
public:
    explicit Win32ConfigWindow(std::wstring programFolder) : programFolder_(std::move(programFolder)) {}
    bool Exists() override;
    void Post(uintptr_t wParam, intptr_t lParam) override;
    void PostQuit() override;
    void Launch() override;

private:
    std::wstring programFolder_;
};

class Win32TrayIcon : public TrayIcon {
public:
    // icon: the notification area's own size (SM_CXSMICON), not the big one shrunk.
    void Attach(HWND window, HICON icon, std::wstring tooltip);
    void Add() override;
    void Remove() override;
    // A restarted shell (Explorer) has forgotten every icon: add ours again if it was shown.
    void RestoreAfterShellRestart();

private:
    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    std::wstring tooltip_;
    bool shown_ = false;
};

class Win32Pauses : public Pauses {
public:
    void SleepMs(unsigned ms) override { Sleep(ms); }
};
