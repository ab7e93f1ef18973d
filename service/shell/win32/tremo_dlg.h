// CTremoDlg: the service's hidden window. The configuration program finds it by its
// title; it carries the tray icon, the device, session and power notices, timer 2
// and message 1224, and hands every decision to ServiceShell.
#pragma once

#include "service/device_state.h"
#include "service/shell/service_shell.h"
#include "service/shell/win32/foreground_probe_win32.h"
#include "service/input_reader.h"
#include "service/shell/win32/shell_ports_win32.h"
#include "base/win32/handles.h"
#include "base/window_messages.h"

#include <windows.h>

#include <memory>
#include <string>

constexpr UINT_PTR kForegroundTimer = 2;
constexpr UINT kForegroundTimerMs = 1000;
// Where the foreground-change event does not arrive: a look at the foreground window.
constexpr UINT_PTR kForegroundPollTimer = 3;
constexpr UINT kForegroundPollMs = 25;
static_assert(kForegroundChangedMessage == WM_APP + 1, "a private message of the window, in WM_APP's range");

struct TremoPorts;

class CTremoDlg {
public:
    // icon: the window's; trayIcon: the notification area's own small size.
    CTremoDlg(HINSTANCE instance, HICON icon, HICON trayIcon);
    ~CTremoDlg();
    CTremoDlg(const CTremoDlg&) = delete;
    CTremoDlg& operator=(const CTremoDlg&) = delete;

    // False when the window or a step of its start-up failed: the service cannot run.
    bool Create();
    HWND Window() const { return window_; }
    // After the message loop: the apply stopped, the reader ended, notices unregistered,
    // handles closed. False when the reader did not end: then nothing it uses was freed
    // and the process must end at once.
    bool Shutdown();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnCreate();
    void LoadTrayTexts();
    void RegisterSessionNotices();
    void OnTrayCallback(WPARAM iconId, LPARAM mouseMessage);
    void ShowTrayMenu();
    LRESULT OnDeviceChange(WPARAM event, LPARAM data);
    // Runs the short foreground timer exactly while it is needed and a switch is possible.
    void UpdateForegroundPolling();

    HINSTANCE instance_;
    HICON icon_;
    HICON trayIcon_;
    UINT taskbarCreated_; // broadcast when the shell (re)starts
    HWND window_ = nullptr;
    std::wstring programFolder_;
    std::wstring trayTexts_[4]; // ids 1300..1303
    std::unique_ptr<TremoPorts> ports_;
    std::unique_ptr<ServiceShell> shell_;
    std::unique_ptr<InputReaderHost> readerHost_;
    std::unique_ptr<InputReader> reader_;
    UniqueHandle readEvent_;
    UniqueDeviceNotify deviceNotify_;
    UniqueModule wtsapi_;
    bool sessionRegistered_ = false;
    ForegroundChangeHook foregroundHook_;
    ForegroundChangeWatch foregroundWatch_;
    bool polling_ = false;
};
