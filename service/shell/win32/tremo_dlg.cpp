/*
 * Runs the service's hidden popup window, which owns the ports, the ServiceShell and the input
 * reader and turns window, timer, tray, device, session and power messages into shell calls.
 * WindowProc finds the object through the pointer stored at WM_NCCREATE, so window_ is set before
 * WM_CREATE runs OnCreate, which builds everything in dependency order. Foreground tracking
 * combines a one-second timer, a hook message and a 25 ms poll timer that UpdateForegroundPolling
 * switches on and off. Shutdown takes the pieces down in roughly reverse order and stops early
 * while the reader still runs.
 */
#include "service/shell/win32/tremo_dlg.h"

#include "service/shell/win32/tremo_ports.h"
#include "settings/diag.h"
#include "settings/lang_texts.h"

#include <dbt.h>
#include <wtsapi32.h>

#include <vector>

namespace {
// GUID_DEVINTERFACE_HID
const GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr wchar_t kWindowClass[] = L"TremoServiceWindow";
constexpr int kSessionRegisterAttempts = 10;
// The reader ends within milliseconds of being told; longer means it is stuck in a call.
constexpr uint32_t kReaderStopMs = 5000;

using WtsRegisterFn = BOOL(WINAPI*)(HWND, DWORD);
using WtsUnregisterFn = BOOL(WINAPI*)(HWND);

template <typename Fn> Fn LookUp(HMODULE module, const char* name) {
    // Through void(*)() so the compiler accepts the cast from the generic FARPROC.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Only from the system folder: a wtsapi32.dll beside the program or in the current
// directory must never be loaded.
HMODULE LoadSystemLibrary(const wchar_t* name) {
    // Systems that do not know LOAD_LIBRARY_SEARCH_SYSTEM32 reject it with
    // ERROR_INVALID_PARAMETER; only then is the system path built by hand, and any other failure
    // returns null at once.
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module || GetLastError() != ERROR_INVALID_PARAMETER)
        return module;
    wchar_t folder[MAX_PATH];
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    // GetSystemDirectoryW returns the size it needs when the buffer is too small, so n >= MAX_PATH
    // means the path did not fit.
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    std::wstring path = std::wstring(folder, n) + L"\\" + name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
uintptr_t ForegroundWindowValue() { return reinterpret_cast<uintptr_t>(GetForegroundWindow()); }
} // namespace

CTremoDlg::CTremoDlg(HINSTANCE instance, HICON icon, HICON trayIcon)
    : instance_(instance), icon_(icon), trayIcon_(trayIcon),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {}

CTremoDlg::~CTremoDlg() {
    // A reader that will not stop still uses this object: end the process rather than free it.
    if (!Shutdown())
        ExitProcess(0);
}

// CreateWindowExW returns null when OnCreate refuses WM_CREATE, so false covers both a missing
// window and a failed start-up.
bool CTremoDlg::Create() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hIcon = icon_;
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // The starting title is replaced only at the end of OnCreate, so a window found by the service
    // title has finished starting; this reaches WM_NCCREATE through lpCreateParams.
    window_ = CreateWindowExW(0, kWindowClass, kServiceStartingTitle, WS_POPUP, 100, 100, 100, 100, nullptr,
                              nullptr, instance_, this);
    return window_ != nullptr;
}

// Messages before WM_NCCREATE, and any after WM_NCDESTROY has cleared GWLP_USERDATA, find no
// object and go straight to DefWindowProcW.
LRESULT CALLBACK CTremoDlg::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    CTremoDlg* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<CTremoDlg*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CTremoDlg*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (self)
            self->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->OnMessage(message, wParam, lParam);
}

LRESULT CTremoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The registered id is known only at run time, so it cannot be a case label; the nonzero test
    // keeps a failed registration from matching WM_NULL.
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        if (ports_)
            ports_->tray.RestoreAfterShellRestart();
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        // A step that failed would leave the service deaf to device notices: refuse the
        // window, and the program ends.
        return OnCreate() ? 0 : -1;
    case kConfigMessage:
        if (shell_) {
            shell_->OnConfigMessage(wParam, lParam);
            UpdateForegroundPolling();
        }
        break;
    case kTrayCallbackMessage:
        OnTrayCallback(wParam, lParam);
        return 0;
    case WM_COMMAND:
        if (!shell_)
            break;
        if (LOWORD(wParam) == kCmdOpenConfiguration) {
            shell_->OpenConfigurationProgram();
            return 0;
        }
        // The shell is told first; the loop then ends with exit code 0, and Shutdown runs after it
        // in InitInstance.
        if (LOWORD(wParam) == kCmdExit) {
            shell_->OnExitCommand();
            PostQuitMessage(0);
            return 0;
        }
        break;
    case WM_TIMER:
        if (!shell_)
            break;
        // The one-second timer always rechecks the profiles, while the 25 ms poll does so only
        // when OnPoll reports a change.
        if (wParam == kForegroundTimer) {
            foregroundWatch_.OnSlowCheck(ForegroundWindowValue());
            shell_->CheckForegroundProfiles();
            UpdateForegroundPolling();
        } else if (wParam == kForegroundPollTimer) {
            if (foregroundWatch_.OnPoll(ForegroundWindowValue())) {
                shell_->CheckForegroundProfiles();
                UpdateForegroundPolling();
            }
            return 0;
        }
        break;
    case kForegroundChangedMessage:
        if (shell_) {
            foregroundWatch_.OnChangeEvent(ForegroundWindowValue());
            shell_->CheckForegroundProfiles();
        }
        return 0;
    case WM_DEVICECHANGE:
        return OnDeviceChange(wParam, lParam);
    case WM_WTSSESSION_CHANGE:
        if (!shell_)
            break;
        if (wParam == WTS_CONSOLE_CONNECT)
            shell_->OnConsoleConnect();
        else if (wParam == WTS_CONSOLE_DISCONNECT)
            shell_->OnConsoleDisconnect();
        break;
    // Windows sends PBT_APMRESUMEAUTOMATIC on every resume and PBT_APMRESUMESUSPEND as well when a
    // user is present, so OnResume can run twice for one wake.
    case WM_POWERBROADCAST:
        if (shell_ && (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND))
            shell_->OnResume();
        break;
    case WM_CLOSE:
        // Only the tray menu ends the service.
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// Asks for four texts from id 1300; a shorter list leaves the remaining entries empty. Entries 0
// and 1 label the tray menu, entry 2 is the tooltip.
void CTremoDlg::LoadTrayTexts() {
    OpenLangLibrary();
    std::vector<std::wstring> texts = LangTexts(1300, 4);
    for (size_t i = 0; i < 4 && i < texts.size(); ++i)
        trayTexts_[i] = texts[i];
}

// Each step needs the ones before it: the shell takes references to the ports, the reader is built
// on the shell and the read event, and StartReader reaches the reader only after ports_->reader is
// attached, since ReaderForward::Start is false while unattached.
bool CTremoDlg::OnCreate() {
    programFolder_ = ProgramFolder();
    ports_ = std::make_unique<TremoPorts>(programFolder_);
    shell_ = std::make_unique<ServiceShell>(ports_->ShellPorts());
    shell_->DetermineSettingsFolder();
    LoadTrayTexts();
    ports_->tray.Attach(window_, trayIcon_, trayTexts_[2]);

    shell_->SearchAtStart();

    // Manual-reset and initially clear; the same handle serves as the device state's ReadEvent and
    // as the reader's wait event.
    readEvent_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!readEvent_) {
        DiagWrite(L"CreateEvent failed.");
        return false;
    }
    ports_->deviceState.ReadEvent = reinterpret_cast<HidHandle>(readEvent_.get());

    readerHost_ = std::make_unique<ShellReaderHost>(ports_->device, *shell_);
    reader_ = std::make_unique<InputReader>(ports_->platform, ports_->deviceState.ReadEvent, *readerHost_);
    ports_->reader.Attach(reader_.get());
    if (!shell_->StartReader())
        return false;

    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    // Device-interface broadcasts reach WM_DEVICECHANGE only after this registration, filtered
    // here to HID interface arrivals and removals.
    deviceNotify_.reset(RegisterDeviceNotificationW(window_, &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
    if (!deviceNotify_) {
        DiagWrite(L"RegisterDeviceNotification failed!!!");
        return false;
    }

    RegisterSessionNotices();

    shell_->FinishStart();
    SetWindowTextW(window_, kServiceWindowTitle);
    SetTimer(window_, kForegroundTimer, kForegroundTimerMs, nullptr);
    foregroundWatch_.Prime(ForegroundWindowValue());
    foregroundHook_.Install(window_, kForegroundChangedMessage);
    return true;
}

void CTremoDlg::RegisterSessionNotices() {
    wtsapi_.reset(LoadSystemLibrary(L"wtsapi32.dll"));
    if (!wtsapi_)
        return;
    auto registerFn = LookUp<WtsRegisterFn>(wtsapi_.get(), "WTSRegisterSessionNotification");
    if (!registerFn)
        return;
    // Up to ten tries a second apart, so WM_CREATE can block for about ten seconds; on failure
    // sessionRegistered_ stays false and Shutdown skips the unregister.
    for (int i = 0; i < kSessionRegisterAttempts; ++i) {
        if (registerFn(window_, NOTIFY_FOR_THIS_SESSION)) {
            sessionRegistered_ = true;
            return;
        }
        Sleep(1000);
    }
}

void CTremoDlg::OnTrayCallback(WPARAM iconId, LPARAM mouseMessage) {
    switch (LOWORD(mouseMessage)) {
    case WM_RBUTTONDOWN:
        DiagWrite(L"Mouse down\n");
        if (iconId == kTrayIconId)
            ShowTrayMenu();
        break;
    case WM_LBUTTONDBLCLK:
        if (shell_)
            shell_->OpenConfigurationProgram();
        break;
    default:
        break;
    }
}

// TrackPopupMenu is not given TPM_RETURNCMD, so a chosen item arrives as WM_COMMAND with
// kCmdOpenConfiguration or kCmdExit and is handled in OnMessage.
void CTremoDlg::ShowTrayMenu() {
    SetForegroundWindow(window_);
    UniqueMenu menu(CreatePopupMenu());
    if (!menu)
        return;
    AppendMenuW(menu.get(), MF_STRING, kCmdOpenConfiguration, trayTexts_[0].c_str());
    AppendMenuW(menu.get(), MF_STRING, kCmdExit, trayTexts_[1].c_str());
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window_, nullptr);
    // Lets the menu close when the user clicks elsewhere.
    PostMessageW(window_, WM_NULL, 0, 0);
}

// Every WM_DEVICECHANGE gets TRUE, which also grants any query. The name is copied because the
// broadcast buffer is valid only during this call; other device-interface events are ignored.
LRESULT CTremoDlg::OnDeviceChange(WPARAM event, LPARAM data) {
    auto* header = reinterpret_cast<DEV_BROADCAST_HDR*>(data);
    if (!shell_ || !header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return TRUE;
    auto* device = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(data);
    std::wstring name = device->dbcc_name;
    if (event == DBT_DEVICEARRIVAL)
        shell_->OnDeviceArrival(name);
    else if (event == DBT_DEVICEREMOVECOMPLETE)
        shell_->OnDeviceRemoval(name);
    UpdateForegroundPolling();
    return TRUE;
}

void CTremoDlg::UpdateForegroundPolling() {
    // polling_ tracks whether the timer really runs: a failed SetTimer leaves it false and a
    // failed KillTimer leaves it true, so the next call retries. Example: polling wanted and a
    // switch possible with no timer yet starts the 25 ms timer.
    bool poll = foregroundWatch_.Polling() && shell_->ForegroundSwitchingPossible();
    if (poll && !polling_)
        polling_ = SetTimer(window_, kForegroundPollTimer, kForegroundPollMs, nullptr) != 0;
    else if (!poll && polling_)
        polling_ = !KillTimer(window_, kForegroundPollTimer);
}

// The order matters: foreground sources stop first, then the applies; the reader ends before
// anything it uses is freed; session notices are unregistered while window_ still exists, and the
// window goes last.
bool CTremoDlg::Shutdown() {
    foregroundHook_.Remove();
    if (window_) {
        KillTimer(window_, kForegroundTimer);
        KillTimer(window_, kForegroundPollTimer);
    }
    if (shell_)
        shell_->StopApplies();
    if (reader_) {
        if (!reader_->Stop(kReaderStopMs)) {
            DiagWrite(L"The reader thread did not end\n");
            return false;
        }
        // Detaches the shell's reader port so it never forwards to the freed reader.
        ports_->reader.Attach(nullptr);
        reader_.reset();
    }
    deviceNotify_.reset();
    if (sessionRegistered_ && wtsapi_) {
        auto unregisterFn = LookUp<WtsUnregisterFn>(wtsapi_.get(), "WTSUnRegisterSessionNotification");
        if (unregisterFn)
            unregisterFn(window_);
        sessionRegistered_ = false;
    }
    if (ports_)
        ports_->CloseDevice();
    if (window_) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
    return true;
}
