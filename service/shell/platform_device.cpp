/*
 * Drives the keyboard for the shell over the HID platform and the shared device state. Searches,
 * handle duplication and closing each hold io_ for the whole call. Reports instead go through a
 * LockedTransport that takes io_ per report, so another thread's command can fall between two
 * reports of an apply. Only the apply's transport is cancellable: after CancelApply its reports
 * fail without locking or reaching the device, until ResetCancel clears the flag.
 */
#include "service/shell/platform_device.h"

#include "service/report_protocol.h"

#include <cstring>

PlatformDevice::PlatformDevice(HidPlatform& platform, DeviceState& state, ApplyPauses& pauses)
    : platform_(platform), state_(state), pauses_(pauses), transport_(platform, state) {}

bool PlatformDevice::LockedTransport::FeatureWrite(const uint8_t* report, size_t length) {
    // Checked before taking the lock, so a cancelled apply never waits behind another thread's
    // report.
    if (Cancelled())
        return false;
    std::lock_guard<std::mutex> hold(owner_.io_);
    return owner_.transport_.FeatureWrite(report, length);
}

bool PlatformDevice::LockedTransport::FeatureRead(uint8_t* report, size_t length) {
    if (Cancelled())
        return false;
    std::lock_guard<std::mutex> hold(owner_.io_);
    return owner_.transport_.FeatureRead(report, length);
}

bool PlatformDevice::LockedTransport::OutputWrite(const uint8_t* report, size_t length) {
    if (Cancelled())
        return false;
    std::lock_guard<std::mutex> hold(owner_.io_);
    return owner_.transport_.OutputWrite(report, length);
}

bool PlatformDevice::Search() {
    std::lock_guard<std::mutex> hold(io_);
    // Only an enumeration result of exactly 1 counts as found; any other result marks the keyboard
    // absent.
    if (EnumHidMouse(platform_, state_) == 1)
        return true;
    state_.DevicePresent = 0;
    return false;
}

bool PlatformDevice::SendCommand(const uint8_t command[8]) {
    uint8_t copy[kCommandSize];
    std::memcpy(copy, command, kCommandSize);
    // Not cancellable, so single commands still go out after CancelApply.
    LockedTransport device(*this, false);
    return SendFeatureCommand(device, copy);
}

void PlatformDevice::QueryFirmwareVersion() {
    LockedTransport device(*this, false);
    GetFwVersion(device);
}

bool PlatformDevice::ReadCurrentProfile(int& profile) {
    LockedTransport device(*this, false);
    uint8_t answer = 0;
    if (!TryReadCurProfile(device, answer))
        return false;
    profile = answer;
    return true;
}

ApplyOutcome PlatformDevice::Apply(const SettingsBlock& block, const ApplyJob& job) {
    LockedTransport device(*this, true);
    // The pauser comes from pauses_ and is not under io_, so its pauses never block other threads'
    // reports.
    std::unique_ptr<Pauser> pauser = pauses_.Begin();
    return WriteSettings(device, *pauser, block, job);
}

void PlatformDevice::CancelApply() {
    cancelled_ = true;
    pauses_.Cancel();
}

void PlatformDevice::ResetCancel() {
    cancelled_ = false;
    pauses_.Reset();
}

HidHandle PlatformDevice::DuplicateReadHandle(size_t& length) {
    std::lock_guard<std::mutex> hold(io_);
    // When absent, length is left unchanged and no handle is duplicated.
    if (state_.DevicePresent != 1 || state_.hHidHandleRead == kInvalidHidHandle)
        return kInvalidHidHandle;
    length = state_.InputReportLength;
    return platform_.Duplicate(state_.hHidHandleRead);
}

void PlatformDevice::Close() {
    std::lock_guard<std::mutex> hold(io_);
    CloseDevice(platform_, state_);
}
