// The outside world of the service shell, as small interfaces: the keyboard, the
// settings files, the configuration program's window, the tray icon, the reader
// thread and the pauses. The Win32 program implements them in win32/; the tests use fakes.
#pragma once

#include "service/apply.h"
#include "settings/settings_block.h"

#include <cstdint>
#include <functional>
#include <string>

class ShellDevice {
public:
    virtual ~ShellDevice() = default;
    // One search for the keyboard (opens its handles); true when the command collection was opened.
    virtual bool Search() = 0;
    // True when the command was written.
    virtual bool SendCommand(const uint8_t command[8]) = 0;
    virtual void QueryFirmwareVersion() = 0;
    // The keyboard's active profile; false when the keyboard did not answer.
    virtual bool ReadCurrentProfile(int& profile) = 0;
    // On the apply thread: writes the block as the job says (performance, keys, macros,
    // lighting, active profile) with the protocol's pauses. The block is a snapshot
    // owned by the caller.
    virtual ApplyOutcome Apply(const SettingsBlock& block, const ApplyJob& job) = 0;
    // Any thread: the keyboard is gone. The running apply's remaining writes fail
    // without reaching the device and its pauses end at once, until ResetCancel.
    virtual void CancelApply() = 0;
    virtual void ResetCancel() = 0;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::wstring Folder() = 0;
    virtual void Load(SettingsBlock& block) = 0;
    // The service's only save: under one hold of the settings lock, the files into the
    // block, `change` sets the service's own fields, the block back into the files. The
    // configuration program's fields stay as it last saved them.
    virtual void Update(SettingsBlock& block, const std::function<void(SettingsBlock&)>& change) = 0;
    // First-start check: loads the files, or creates them with factory values.
    virtual void Init(SettingsBlock& block) = 0;
    // Whether the keyboard still lacks what the files hold (the last apply did not reach
    // it), kept with the files so that a restart of the service still owes the apply.
    virtual void RecordApplyOwed(bool owed) = 0;
    virtual bool ApplyOwed() = 0;
};

// The window titled "Dravex Orsel RGB Keyboard", looked up afresh on every call.
class ConfigWindow {
public:
    virtual ~ConfigWindow() = default;
    virtual bool Exists() = 0;
    virtual void Post(uintptr_t wParam, intptr_t lParam) = 0; // message 1224, only if it exists
    virtual void PostQuit() = 0;                              // only if it exists
    virtual void Launch() = 0;                                // starts the configuration program
};

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual void Add() = 0;
    virtual void Remove() = 0;
};

class ReaderThread {
public:
    virtual ~ReaderThread() = default;
    // Creates the thread, suspended; false when it could not be started.
    virtual bool Start() = 0;
    // Lets the reader run. Called again when it already runs: no effect.
    virtual void Release() = 0;
};

class Pauses {
public:
    virtual ~Pauses() = default;
    virtual void SleepMs(unsigned ms) = 0;
};
