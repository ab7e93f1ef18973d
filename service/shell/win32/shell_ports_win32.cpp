/*
 * Win32 ports for the configuration program window and the tray icon. The window is looked up by
 * title on every call, so nothing is cached and Post or PostQuit do nothing while it is closed.
 * The tray icon keeps the window, icon and tooltip from Attach, and records whether it is shown so
 * it can be re-added after the shell restarts.
 */
#include "service/shell/win32/shell_ports_win32.h"

#include "service/shell/service_shell.h"

#include <shellapi.h>

#include <vector>

bool Win32ConfigWindow::Exists() { return FindWindowW(nullptr, kConfigWindowTitle) != nullptr; }

void Win32ConfigWindow::Post(uintptr_t wParam, intptr_t lParam) {
    if (HWND window = FindWindowW(nullptr, kConfigWindowTitle))
        PostMessageW(window, kConfigMessage, wParam, lParam);
}

void Win32ConfigWindow::PostQuit() {
    // WM_QUIT posted to the window reaches its thread's queue and ends that program's message
    // loop.
    if (HWND window = FindWindowW(nullptr, kConfigWindowTitle))
        PostMessageW(window, WM_QUIT, 0, 0);
}

void Win32ConfigWindow::Launch() {
    // By full path: neither the current directory nor the search path is consulted.
    std::wstring path = programFolder_ + L"Palvex.exe";
    // The program folder is also the working directory; it must end with a separator because the
    // file name is appended directly.
    ShellExecuteW(nullptr, nullptr, path.c_str(), nullptr, programFolder_.c_str(), SW_SHOWNORMAL);
}

void Win32TrayIcon::Attach(HWND window, HICON icon, std::wstring tooltip) {
    window_ = window;
    icon_ = icon;
    tooltip_ = std::move(tooltip);
}

void Win32TrayIcon::Add() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon_;
    // lstrcpynW truncates a longer tooltip to fit szTip, terminator included.
    lstrcpynW(data.szTip, tooltip_.c_str(), ARRAYSIZE(data.szTip));
    Shell_NotifyIconW(NIM_ADD, &data);
    shown_ = true;
}

void Win32TrayIcon::RestoreAfterShellRestart() {
    // Re-adds the icon only if it was shown before the shell restart, so a hidden icon stays
    // hidden.
    if (shown_)
        Add();
}

void Win32TrayIcon::Remove() {
    // Deletion identifies the icon by window and identifier alone.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kTrayIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
    shown_ = false;
}
