// The keyboard as the shell sees it, over the HID platform and the device state: the
// search, single commands, the profile read and the apply. The window thread searches
// and sends while the apply thread writes and the reader takes its read handle, so
// every report and every search holds one lock (the pauses do not). After CancelApply
// the running apply's writes fail at once without reaching the device and its pauses
// end: the keyboard is gone.
#pragma once

#include "service/device_state.h"
#include "service/hid_transport.h"
#include "service/pauser.h"
#include "service/shell/shell_ports.h"

#include <atomic>
#include <mutex>

class PlatformDevice : public ShellDevice {
public:
    PlatformDevice(HidPlatform& platform, DeviceState& state, ApplyPauses& pauses);

    bool Search() override;
    bool SendCommand(const uint8_t command[8]) override;
    void QueryFirmwareVersion() override;
    bool ReadCurrentProfile(int& profile) override;
    ApplyOutcome Apply(const SettingsBlock& block, const ApplyJob& job) override;
    void CancelApply() override;
    void ResetCancel() override;

    // For the reader: a handle of its own on the event collection while the keyboard is present.
    HidHandle DuplicateReadHandle(size_t& length);
    // Closes both handles (at exit).
    void Close();

private:
    // The device's transport, one report at a time under the lock.
    class LockedTransport : public HidTransport {
    public:
        LockedTransport(PlatformDevice& owner, bool cancellable) : owner_(owner), cancellable_(cancellable) {}
        bool FeatureWrite(const uint8_t* report, size_t length) override;
        bool FeatureRead(uint8_t* report, size_t length) override;
        bool OutputWrite(const uint8_t* report, size_t length) override;

    private:
        bool Cancelled() const { return cancellable_ && owner_.cancelled_.load(); }
        PlatformDevice& owner_;
        bool cancellable_;
    };

    HidPlatform& platform_;
    DeviceState& state_;
    ApplyPauses& pauses_;
    DeviceTransport transport_;
    std::mutex io_;
    std::atomic<bool> cancelled_{false};
};
