// The service's decisions: start-up, presence of the keyboard, message 1224 from the
// configuration program, the apply, the keyboard's own keys and foreground switching.
// Everything here runs on the window thread except OnInputReport, which the reader
// thread calls, and the applies, which run on a thread of their own so the window
// thread stays free for the tray, device notices and further requests. One lock
// serialises every change of the block and every settings-file access between them.
#pragma once

#include "service/group_cache.h"
#include "service/shell/foreground.h"
#include "service/shell/shell_ports.h"
#include "base/window_messages.h"
#include "settings/settings_block.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// What a message 1224 from the configuration program asks for.
struct ConfigRequest {
    enum Kind { kIgnore, kApply, kSelectProfile } kind;
    int profile;
    bool reset; // 1224 (1, 0): the apply after a reset sends everything
};
ConfigRequest DecodeConfigRequest(uintptr_t wParam, intptr_t lParam);

class ServiceShell {
public:
    struct Ports {
        ShellDevice& device;
        SettingsStore& store;
        ConfigWindow& config;
        TrayIcon& tray;
        ReaderThread& reader;
        Pauses& pauses;
        ForegroundProbe& foreground;
    };
    explicit ServiceShell(const Ports& ports);
    // Stops the apply thread (see StopApplies).
    ~ServiceShell();
    ServiceShell(const ServiceShell&) = delete;
    ServiceShell& operator=(const ServiceShell&) = delete;

    // Start-up of the window, in the order the window calls them.
    void DetermineSettingsFolder();
    void SearchAtStart(); // up to ten searches, 100 ms apart
    // Starts the reader, released if the keyboard is present. False (with a diagnostic)
    // when it could not start: the service must then end, for it would never hear the
    // keyboard's own keys nor forget what they changed.
    bool StartReader();
    void FinishStart(); // InitSetting .. command 02 FF 10 01

    void OnConfigMessage(uintptr_t wParam, intptr_t lParam);
    void CheckForegroundProfiles(); // timer 2 and the foreground-change event
    // A check could switch: the keyboard is present and a profile other than the active one
    // links a program. Without that there is nothing to watch the foreground for.
    bool ForegroundSwitchingPossible();
    void OnDeviceArrival(const std::wstring& interfaceName);
    void OnDeviceRemoval(const std::wstring& interfaceName);
    void OnConsoleConnect();
    void OnConsoleDisconnect();
    void OnResume();
    void RefreshDevicePresence(bool found, bool releaseReader);
    void ShowTrayIcon(bool show);
    void OpenConfigurationProgram();
    void OnExitCommand(); // tray icon removed and the configuration program closed

    // Reader thread: one completed read of `transferred` bytes into `report`, a buffer of at
    // least four bytes that is not cleared between reads.
    void OnInputReport(const uint8_t* report, size_t transferred);

    // At the end of the service: a running apply ends after the group it is writing (the
    // keyboard never gets half a transfer), no further one starts, and the thread is joined.
    void StopApplies();
    // True once no apply runs or waits, within the limit (tests, and the end of the service).
    bool WaitApplyIdle(std::chrono::milliseconds limit);

    bool DevicePresent() const { return devicePresent_.load() == 1; }
    const std::wstring& SettingsFolderPath() const { return folder_; }
    // Settings whose apply failed are sent again, whole, when the keyboard is next found.
    bool ApplyOwed() const { return applyOwed_.load(); }
    GroupCache& Cache() { return cache_; }

    // Runs f with the lock held.
    template <typename F> void WithLock(F&& f) {
        std::lock_guard<std::mutex> guard(lock_);
        f();
    }
    SettingsBlock BlockSnapshot();

private:
    using Command = std::array<uint8_t, 8>;
    bool Search();
    void SendProfileCommand(int profile);
    void SendPerformance(int profile);
    // While an apply runs the command waits for the end of the group being written, so it
    // never lands inside a bulk transfer; otherwise it goes out at once.
    void SendOrDefer(const Command& command);
    // With lock_ held. Of the files the service owns only CurrentProfile, KeyboardPlugIn
    // and the LtEffectType of the profile the keyboard's effect key changed (effectProfile,
    // or -1); every other field is the configuration program's, which may have saved since
    // the service last loaded. Only those are written over what the files hold now, and
    // the block takes the result.
    void SaveLocked(int effectProfile = -1);
    void ReadProfileInto(); // the keyboard's active profile into the block, if it answers

    void RequestApply(bool full, bool notify);
    bool ApplyBusy();
    void ApplyThread();
    void RunApply(bool full, bool notify);
    void SendDeferred();

    Ports ports_;
    ForegroundTracker tracker_;
    std::mutex lock_;
    std::unique_ptr<SettingsBlock> block_;
    std::atomic<int> devicePresent_{0};
    std::wstring folder_;
    GroupCache cache_;

    // The apply thread and what it is asked to do.
    std::mutex applyLock_;
    std::condition_variable applyChanged_;
    std::thread applyThread_;
    bool applyRequested_ = false;
    bool requestFull_ = false;
    bool requestNotify_ = false;
    bool applyBusy_ = false; // an apply runs, or the commands that waited for it still go out
    bool quitting_ = false;
    std::deque<Command> deferred_;
    std::atomic<bool> stopApply_{false};
    std::atomic<bool> applyOwed_{false};
};
