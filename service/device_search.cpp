/*
 * Finds the keyboard among the HID interfaces and opens its two handles. EnumHidMouse walks the
 * platform's interface list by index. It opens each interface with no access to compare vendor and
 * product ids. For a match, it reads preparsed data and caps: the event-page collection with input
 * reports gets the overlapped read handle, and the command-page collection with the expected
 * feature length gets the read/write handle and ends the search with 1. SearchResources releases
 * the list and any preparsed data on every return; CloseDevice closes both handles.
 */
#include "service/device_state.h"

#include "settings/diag.h"

#include <cwchar>

// Ids 0x12 and 0xAB would give "VID_0012&PID_00AB": uppercase hex, zero-padded to four digits.
std::wstring KeyboardIdText() {
    wchar_t text[32];
    std::swprintf(text, 32, L"VID_%04X&PID_%04X", static_cast<unsigned>(kKeyboardVendorId),
                  static_cast<unsigned>(kKeyboardProductId));
    return text;
}

namespace {

// Releases the interface list and the preparsed data on every way out of the search.
class SearchResources {
public:
    explicit SearchResources(HidPlatform& platform) : platform_(platform) {}
    // The preparsed data is freed before the list is ended.
    ~SearchResources() {
        FreePreparsed();
        if (listHeld_)
            platform_.EndInterfaceList();
    }
    SearchResources(const SearchResources&) = delete;
    SearchResources& operator=(const SearchResources&) = delete;

    // Records whether the list was begun, so EndInterfaceList runs only after BeginInterfaceList
    // succeeded.
    bool BeginList() { return listHeld_ = platform_.BeginInterfaceList(); }
    PreparsedHandle& Preparsed() { return preparsed_; }
    void HoldPreparsed() { preparsedHeld_ = true; }
    // Calling it again does nothing; it is called before each GetPreparsedData so data from an
    // earlier matching interface is released first.
    void FreePreparsed() {
        if (preparsedHeld_)
            platform_.FreePreparsedData(preparsed_);
        preparsedHeld_ = false;
    }

private:
    HidPlatform& platform_;
    bool listHeld_ = false;
    bool preparsedHeld_ = false;
    PreparsedHandle preparsed_ = 0;
};

// Closes a handle opened for an earlier matching interface before opening this one; if Open fails,
// the variable holds its invalid result.
void Reopen(HidPlatform& platform, HidHandle& variable, const std::wstring& path, HidAccess access) {
    if (variable != kInvalidHidHandle)
        platform.Close(variable);
    variable = platform.Open(path, access);
}

} // namespace

int EnumHidMouse(HidPlatform& platform, DeviceState& state) {
    SearchResources resources(platform);
    if (!resources.BeginList())
        return 0;
    // Ends only by return: at the end of the list, on any other status, or when the command handle
    // opens.
    for (unsigned index = 0;; ++index) {
        EnumStatus status = platform.EnumInterface(index);
        if (status == EnumStatus::NoMoreItems) {
            DiagWrite(L"SetupDiEnumDeviceInterfaces failed.\n");
            return 0;
        }
        if (status != EnumStatus::Found)
            return 0;
        // An interface that fails here (another program's exclusive device, one being
        // removed while the list is walked) is passed over: the next may be the keyboard.
        std::wstring path;
        if (!platform.InterfacePath(index, path)) {
            DiagWrite(L"SetupDiGetDeviceInterfaceDetail failed.\n");
            continue;
        }
        // Set for each interface whose path is read, so after a failed search it holds the last
        // path seen.
        state.strDevPathName = path;

        HidHandle probe = platform.Open(path, HidAccess::None);
        if (probe == kInvalidHidHandle)
            continue;
        HidAttributes attributes{};
        // A failed read leaves zeroed ids rather than partly filled ones.
        if (!platform.GetAttributes(probe, attributes))
            attributes = HidAttributes{};
        DiagPrintf(L"PID:%04x\n,VID:%04x\n,VersionNumber:%04x\n", attributes.ProductID, attributes.VendorID,
                   attributes.VersionNumber);
        if (attributes.VendorID != kKeyboardVendorId || attributes.ProductID != kKeyboardProductId) {
            platform.Close(probe);
            continue;
        }

        DiagWrite(L"Find our hid device.Success\n");
        resources.FreePreparsed();
        if (!platform.GetPreparsedData(probe, resources.Preparsed())) {
            DiagWrite(L"HidD_GetPreparsedData failed.\n");
            platform.Close(probe);
            continue;
        }
        resources.HoldPreparsed();
        // The probe handle is no longer needed: caps come from the preparsed data.
        platform.Close(probe);
        HidCaps caps{};
        if (!platform.GetCaps(resources.Preparsed(), caps)) {
            DiagWrite(L"HidP_GetCaps failed.");
            resources.FreePreparsed();
            continue;
        }
        DiagPrintf(L"DevicePath:%ls,nUsage:0x%04x, UsagePage:0x%04x,FeatureReportByteLength:0x%04x,"
                   L"InputReportByteLength:0x%x,OutputReportByteLength:0x%x\n",
                   path.c_str(), caps.Usage, caps.UsagePage, caps.FeatureReportByteLength,
                   caps.InputReportByteLength, caps.OutputReportByteLength);

        if (caps.Usage == kCollectionUsage && caps.UsagePage == kEventUsagePage &&
            caps.InputReportByteLength != 0) {
            Reopen(platform, state.hHidHandleRead, path, HidAccess::ReadOverlapped);
            // A failed open skips the command check for this interface.
            if (state.hHidHandleRead == kInvalidHidHandle)
                continue;
            state.InputReportLength = caps.InputReportByteLength;
            if (state.ReadEvent != kInvalidHidHandle)
                platform.SetReadEvent(state.ReadEvent);
            DiagWrite(L"CreateFile hHidHandleRead successful\n");
        }
        // Only this branch returns 1; the read handle may come from an earlier interface of the
        // same keyboard.
        if (caps.Usage == kCollectionUsage && caps.UsagePage == kCommandUsagePage &&
            caps.FeatureReportByteLength == kCommandFeatureLength) {
            Reopen(platform, state.hHidHandle, path, HidAccess::ReadWrite);
            if (state.hHidHandle == kInvalidHidHandle)
                continue;
            state.DevicePresent = 1;
            state.FeatureReportLength = caps.FeatureReportByteLength;
            DiagWrite(L"CreateFile hHidHandle successful\n");
            return 1;
        }
    }
}

void CloseDevice(HidPlatform& platform, DeviceState& state) {
    // Both handles end invalid even if they already were, so a second call closes nothing.
    for (HidHandle* handle : {&state.hHidHandle, &state.hHidHandleRead}) {
        if (*handle != kInvalidHidHandle)
            platform.Close(*handle);
        *handle = kInvalidHidHandle;
    }
}
