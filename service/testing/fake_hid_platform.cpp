/*
 * Simulates the HID platform for tests: a list of interfaces, handles, events and one overlapped
 * input read, with a simulated keyboard behind the interfaces that carry the simulated vendor and
 * product ids. Handle, preparsed and event numbers all come from next_, so no two kinds share a
 * number; open_ maps a handle to its interface index and access. One mutex guards the state,
 * methods ending in Locked expect it held, and changed_ wakes waiters on events and on the pending
 * read. Failure switches and the calls log let tests force and observe individual steps.
 */
#include "service/testing/fake_hid_platform.h"

#include <algorithm>
#include <cstring>

namespace {
std::wstring AccessName(HidAccess access) {
    switch (access) {
    case HidAccess::None:
        return L"none";
    case HidAccess::ReadOverlapped:
        return L"read";
    case HidAccess::ReadWrite:
        return L"readwrite";
    }
    return L"?";
}
} // namespace

void FakeHidPlatform::AddInterface(const std::wstring& path, uint16_t vid, uint16_t pid, uint16_t usagePage,
                                   uint16_t featureLength, uint16_t inputLength) {
    FakeInterface i;
    i.path = path;
    i.attributes = {vid, pid, 0x0100};
    // The output length is 65 when a feature length is given and 0 otherwise: featureLength 0 and
    // inputLength 8 give input 8, output 0, feature 0.
    i.caps = {0x0001, usagePage, inputLength, static_cast<uint16_t>(featureLength ? 65 : 0), featureLength};
    interfaces.push_back(i);
}

// Appends the keyboard's two collections, with paths ending in &col01 and &col02; commandFirst
// lists the second collection before the first.
void FakeHidPlatform::AddSimKeyboard(bool commandFirst) {
    wchar_t id[32];
    std::swprintf(id, 32, L"vid_%04x&pid_%04x", static_cast<unsigned>(kSimVendorId),
                  static_cast<unsigned>(kSimProductId));
    std::vector<FakeInterface> two;
    for (int i = 0; i < 2; ++i) {
        const SimCollection& c = kSimCollections[i];
        FakeInterface f;
        f.path =
            std::wstring(L"\\\\?\\hid#") + id + (i == 0 ? L"&col01" : L"&col02") + L"#1&sim&0#{4d1e55b2}";
        f.attributes = {kSimVendorId, kSimProductId, 0x0105};
        f.caps = {c.usage, c.usagePage, c.inputReportLength, c.outputReportLength, c.featureReportLength};
        two.push_back(f);
    }
    if (commandFirst)
        std::swap(two[0], two[1]);
    interfaces.insert(interfaces.end(), two.begin(), two.end());
}

void FakeHidPlatform::AddWineDevices() {
    AddInterface(L"\\\\?\\hid#vid_845e&pid_0001#0&0000&0&0#{4d1e55b2}", 0x845E, 0x0001, 0x0001, 0, 8);
    AddInterface(L"\\\\?\\hid#vid_845e&pid_0002#0&0000&0&0#{4d1e55b2}", 0x845E, 0x0002, 0x0001, 0, 4);
}

const FakeInterface* FakeHidPlatform::InterfaceOfLocked(HidHandle handle) const {
    auto it = open_.find(handle);
    return it == open_.end() ? nullptr : &interfaces[it->second.index];
}

const FakeInterface* FakeHidPlatform::InterfaceOf(HidHandle handle) const {
    std::lock_guard<std::mutex> hold(lock_);
    return InterfaceOfLocked(handle);
}

HidAccess FakeHidPlatform::AccessOf(HidHandle handle) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = open_.find(handle);
    return it == open_.end() ? HidAccess::None : it->second.access;
}

size_t FakeHidPlatform::OpenHandleCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return open_.size();
}

bool FakeHidPlatform::IsOpen(HidHandle handle) const {
    std::lock_guard<std::mutex> hold(lock_);
    return open_.count(handle) != 0;
}

int FakeHidPlatform::InputReadsBegun() const {
    std::lock_guard<std::mutex> hold(lock_);
    return readsBegun_;
}

void FakeHidPlatform::WithKeyboard(const std::function<void(SimKeyboard&)>& f) {
    std::lock_guard<std::mutex> hold(lock_);
    if (keyboard)
        f(*keyboard);
}

// Each key press needs a keyboard; after the keyboard handles the press, a pending read is
// completed at once if a report is queued, waking the reader.
void FakeHidPlatform::PressProfileKey(uint8_t profile) {
    std::lock_guard<std::mutex> hold(lock_);
    keyboard->PressProfileKey(profile);
    CompleteReadLocked(false);
}

void FakeHidPlatform::PressEffectKey(uint8_t code) {
    std::lock_guard<std::mutex> hold(lock_);
    keyboard->PressEffectKey(code);
    CompleteReadLocked(false);
}

// Unplugging ends a pending read with zero bytes, as a read error does, and hides the keyboard's
// interfaces from the list.
void FakeHidPlatform::Unplug() {
    std::lock_guard<std::mutex> hold(lock_);
    keyboard->Unplug();
    CompleteReadLocked(true);
}

void FakeHidPlatform::Plug() {
    std::lock_guard<std::mutex> hold(lock_);
    keyboard->Plug();
}

// listsHeld rises with each successful begin and falls with each end, so a test can check that
// they pair.
bool FakeHidPlatform::BeginInterfaceList() {
    std::lock_guard<std::mutex> hold(lock_);
    if (listFails)
        return false;
    ++listsHeld;
    return true;
}

// Interfaces with the simulated ids are hidden while a keyboard exists and is unplugged; every
// other interface, and any interface when no keyboard exists, is listed.
bool FakeHidPlatform::ListedLocked(size_t i) const {
    const FakeInterface& f = interfaces[i];
    bool ours = f.attributes.VendorID == kSimVendorId && f.attributes.ProductID == kSimProductId;
    return !(ours && keyboard && !keyboard->Plugged());
}

std::vector<size_t> FakeHidPlatform::ListLocked() const {
    std::vector<size_t> listed;
    for (size_t i = 0; i < interfaces.size(); ++i)
        if (ListedLocked(i))
            listed.push_back(i);
    return listed;
}

// Indices count listed interfaces only, and the enumFailsAt test comes first. Example: three
// interfaces, two of them the unplugged keyboard's, give Found for index 0 and NoMoreItems for
// index 1.
EnumStatus FakeHidPlatform::EnumInterface(unsigned index) {
    std::lock_guard<std::mutex> hold(lock_);
    if (static_cast<int>(index) == enumFailsAt)
        return EnumStatus::Failed;
    return index < ListLocked().size() ? EnumStatus::Found : EnumStatus::NoMoreItems;
}

bool FakeHidPlatform::InterfacePath(unsigned index, std::wstring& path) {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<size_t> listed = ListLocked();
    if (static_cast<int>(index) == detailFailsAt || index >= listed.size())
        return false;
    path = interfaces[listed[index]].path;
    return true;
}

void FakeHidPlatform::EndInterfaceList() {
    std::lock_guard<std::mutex> hold(lock_);
    --listsHeld;
}

// Logs every attempt and opens only a listed interface, with openFails indexed by the access
// value; each success gets a new handle number, even for a path already open.
HidHandle FakeHidPlatform::Open(const std::wstring& path, HidAccess access) {
    std::lock_guard<std::mutex> hold(lock_);
    calls.push_back(L"open " + path + L" " + AccessName(access));
    for (size_t i = 0; i < interfaces.size(); ++i)
        if (interfaces[i].path == path && ListedLocked(i)) {
            if (interfaces[i].openFails[static_cast<int>(access)])
                return kInvalidHidHandle;
            HidHandle h = next_++;
            open_[h] = {i, access};
            return h;
        }
    return kInvalidHidHandle;
}

// Event handles close silently; any other handle is logged, known or not, and removed from open_.
void FakeHidPlatform::Close(HidHandle handle) {
    std::lock_guard<std::mutex> hold(lock_);
    if (events_.erase(handle))
        return;
    calls.push_back(L"close " + std::to_wstring(handle));
    open_.erase(handle);
}

bool FakeHidPlatform::GetAttributes(HidHandle handle, HidAttributes& attributes) {
    std::lock_guard<std::mutex> hold(lock_);
    const FakeInterface* i = InterfaceOfLocked(handle);
    if (!i)
        return false;
    attributes = i->attributes;
    return true;
}

// preparsedHeld counts data not yet freed; FreePreparsedData lowers it only for a known number, so
// a repeated free leaves it unchanged.
bool FakeHidPlatform::GetPreparsedData(HidHandle handle, PreparsedHandle& preparsed) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = open_.find(handle);
    if (it == open_.end() || interfaces[it->second.index].preparsedFails)
        return false;
    preparsed = next_++;
    preparsed_[preparsed] = it->second.index;
    ++preparsedHeld;
    return true;
}

bool FakeHidPlatform::GetCaps(PreparsedHandle preparsed, HidCaps& caps) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = preparsed_.find(preparsed);
    if (it == preparsed_.end() || interfaces[it->second].capsFails)
        return false;
    caps = interfaces[it->second].caps;
    return true;
}

void FakeHidPlatform::FreePreparsedData(PreparsedHandle preparsed) {
    std::lock_guard<std::mutex> hold(lock_);
    if (preparsed_.erase(preparsed))
        --preparsedHeld;
}

// Callers hold the lock. The access must match exactly, so a ReadWrite handle cannot run the input
// read and a ReadOverlapped handle cannot reach feature or output reports; the keyboard must
// exist, be plugged and carry the simulated ids.
bool FakeHidPlatform::ReachesKeyboard(HidHandle handle, HidAccess access) const {
    auto it = open_.find(handle);
    return keyboard && keyboard->Plugged() && it != open_.end() && it->second.access == access &&
           interfaces[it->second.index].attributes.VendorID == kSimVendorId &&
           interfaces[it->second.index].attributes.ProductID == kSimProductId;
}

bool FakeHidPlatform::SetFeature(HidHandle handle, const uint8_t* report, size_t length) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!ReachesKeyboard(handle, HidAccess::ReadWrite))
        return false;
    keyboard->FeatureWrite(report, length);
    return true;
}

bool FakeHidPlatform::GetFeature(HidHandle handle, uint8_t* report, size_t length) {
    std::lock_guard<std::mutex> hold(lock_);
    if (featureReadsFail || !ReachesKeyboard(handle, HidAccess::ReadWrite))
        return false;
    keyboard->FeatureRead(report, length);
    return true;
}

bool FakeHidPlatform::WriteOutput(HidHandle handle, const uint8_t* report, size_t length) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!ReachesKeyboard(handle, HidAccess::ReadWrite))
        return false;
    keyboard->OutputWrite(report, length);
    return true;
}

HidHandle FakeHidPlatform::CreateReadEvent() {
    std::lock_guard<std::mutex> hold(lock_);
    HidHandle event = next_++;
    events_[event] = false;
    return event;
}

// notify_all, because WaitAnyEvent and EndInputRead wait on the same condition variable for
// different conditions.
void FakeHidPlatform::SignalLocked(HidHandle event) {
    events_[event] = true;
    changed_.notify_all();
}

void FakeHidPlatform::SetReadEvent(HidHandle event) {
    std::lock_guard<std::mutex> hold(lock_);
    calls.push_back(L"set event");
    ++readEventSignals;
    SignalLocked(event);
}

void FakeHidPlatform::ResetReadEvent(HidHandle event) {
    std::lock_guard<std::mutex> hold(lock_);
    events_[event] = false;
}

void FakeHidPlatform::WaitReadEvent(HidHandle event) { WaitAnyEvent(&event, 1); }

// Waits until one of the events is set and returns the lowest index among those set; it clears
// nothing, so a set event keeps waking waiters until ResetReadEvent. Example: events {a, b} with
// only b set returns 1.
size_t FakeHidPlatform::WaitAnyEvent(const HidHandle* events, size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    size_t woken = count;
    changed_.wait(hold, [&] {
        for (size_t i = 0; i < count; ++i)
            if (events_[events[i]]) {
                woken = i;
                return true;
            }
        return false;
    });
    return woken;
}

HidHandle FakeHidPlatform::Duplicate(HidHandle handle) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = open_.find(handle);
    if (it == open_.end())
        return kInvalidHidHandle;
    HidHandle copy = next_++;
    open_[copy] = it->second;
    return copy;
}

// Completes the pending read with the next input report, or with an error.
void FakeHidPlatform::CompleteReadLocked(bool fail) {
    // A missing or already finished read is left alone, and without a queued report the read stays
    // pending for a later press. A longer report is cut to the buffer: 9 bytes into length 8 gives
    // 8.
    if (!read_.active || read_.done)
        return;
    SimInputReport report;
    if (fail) {
        read_.transferred = 0;
    } else if (ReachesKeyboard(read_.handle, HidAccess::ReadOverlapped) && keyboard->PopInputReport(report)) {
        read_.transferred = std::min(read_.length, report.size());
        std::memcpy(read_.buffer, report.data(), read_.transferred);
    } else {
        return;
    }
    read_.done = true;
    SignalLocked(read_.event);
}

// Only one read is tracked: a new begin replaces the earlier one, and a refused begin leaves none
// active. A report already queued completes the read before this returns.
bool FakeHidPlatform::BeginInputRead(HidHandle handle, HidHandle event, uint8_t* buffer, size_t length) {
    std::lock_guard<std::mutex> hold(lock_);
    read_ = PendingRead{};
    if (!ReachesKeyboard(handle, HidAccess::ReadOverlapped))
        return false;
    ++readsBegun_;
    read_ = PendingRead{true, false, handle, event, buffer, length, 0};
    CompleteReadLocked(false);
    return true;
}

// Ends the pending read with zero bytes; the handle is ignored.
void FakeHidPlatform::CancelInputRead(HidHandle) {
    std::lock_guard<std::mutex> hold(lock_);
    CompleteReadLocked(true);
}

// Blocks until the read completes, then marks it inactive; with no active read it returns 0 at
// once.
size_t FakeHidPlatform::EndInputRead(HidHandle) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!read_.active)
        return 0;
    changed_.wait(hold, [&] { return read_.done; });
    read_.active = false;
    return read_.transferred;
}
