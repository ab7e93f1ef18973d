// Everything the shell talks to in the running program: the HID platform and the
// device state, the settings files, the configuration window, the tray icon, the
// pauses and the foreground probe.
#pragma once

#include "service/device_state.h"
#include "service/input_reader.h"
#include "service/shell/platform_device.h"
#include "service/shell/service_shell.h"
#include "service/shell/win32/foreground_probe_win32.h"
#include "service/shell/win32/shell_ports_win32.h"
#include "service/win32/hid_platform_win32.h"
#include "service/win32/pauser_win32.h"

#include <string>

class Win32SettingsStore : public SettingsStore {
public:
    std::wstring Folder() override;
    void Load(SettingsBlock& block) override;
    void Update(SettingsBlock& block, const std::function<void(SettingsBlock&)>& change) override;
    void Init(SettingsBlock& block) override;
    void RecordApplyOwed(bool owed) override;
    bool ApplyOwed() override;
};

// The reader exists only after the shell; the shell's port forwards to it.
class ReaderForward : public ReaderThread {
public:
    void Attach(InputReader* reader) { reader_ = reader; }
    bool Start() override { return reader_ && reader_->Start(); }
    void Release() override {
        if (reader_)
            reader_->Release();
    }

private:
    InputReader* reader_ = nullptr;
};

// What the reader needs: its own handle from the device, reports and presence from the shell.
class ShellReaderHost : public InputReaderHost {
public:
    ShellReaderHost(PlatformDevice& device, ServiceShell& shell) : device_(device), shell_(shell) {}
    HidHandle TakeReadHandle(size_t& length) override { return device_.DuplicateReadHandle(length); }
    bool DevicePresent() override { return shell_.DevicePresent(); }
    void OnInputReport(const uint8_t* report, size_t transferred) override {
        shell_.OnInputReport(report, transferred);
    }

private:
    PlatformDevice& device_;
    ServiceShell& shell_;
};

struct TremoPorts {
    explicit TremoPorts(const std::wstring& programFolder) : config(programFolder) {}
    ServiceShell::Ports ShellPorts() { return {device, store, config, tray, reader, pauses, foreground}; }
    void CloseDevice() { device.Close(); }

    Win32HidPlatform platform;
    DeviceState deviceState;
    Win32ApplyPauses applyPauses;
    PlatformDevice device{platform, deviceState, applyPauses};
    Win32SettingsStore store;
    Win32ConfigWindow config;
    Win32TrayIcon tray;
    ReaderForward reader;
    Win32Pauses pauses;
    Win32ForegroundProbe foreground;
};
