/*
 * Puts the device-setup list, the HID class driver and file handles behind HidPlatform. A search
 * calls BeginInterfaceList, then EnumInterface and InterfacePath for each index, then
 * EndInterfaceList. One heap State holds the open list, the last enumerated interface and a single
 * OVERLAPPED, so at most one input read is in flight per object. BeginInputRead starts that read,
 * CancelInputRead may abort it, and EndInputRead collects it.
 */
#include <windows.h>

#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}
#include <hidpi.h>

#include "service/win32/hid_platform_win32.h"

#include <vector>

namespace {
HANDLE ToHandle(HidHandle h) { return reinterpret_cast<HANDLE>(h); }
HidHandle FromHandle(HANDLE h) { return reinterpret_cast<HidHandle>(h); }
} // namespace

struct Win32HidPlatform::State {
    // INVALID_HANDLE_VALUE whenever no list is open, so EndInterfaceList frees a list at most
    // once.
    HDEVINFO list = INVALID_HANDLE_VALUE;
    GUID hidClass{};
    // The interface EnumInterface found last; InterfacePath reads its path whatever index it is
    // given.
    SP_DEVICE_INTERFACE_DATA current{};
    // The driver writes to it until the read completes or is cancelled, so it lives in State and
    // not on a caller's stack.
    OVERLAPPED read{};
    // Lets CancelInputRead and EndInputRead do nothing when no read was started.
    bool readPending = false;
};

Win32HidPlatform::Win32HidPlatform() : state_(std::make_unique<State>()) {
    HidD_GetHidGuid(&state_->hidClass);
}

Win32HidPlatform::~Win32HidPlatform() { EndInterfaceList(); }

bool Win32HidPlatform::BeginInterfaceList() {
    EndInterfaceList();
    state_->list =
        SetupDiGetClassDevsW(&state_->hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    return state_->list != INVALID_HANDLE_VALUE;
}

EnumStatus Win32HidPlatform::EnumInterface(unsigned index) {
    // Cleared and sized before every call, because the setup API checks cbSize.
    state_->current = SP_DEVICE_INTERFACE_DATA{};
    state_->current.cbSize = sizeof state_->current;
    if (SetupDiEnumDeviceInterfaces(state_->list, nullptr, &state_->hidClass, index, &state_->current))
        return EnumStatus::Found;
    // The end of the list is told apart from an error: index 3 of three interfaces gives
    // NoMoreItems.
    return GetLastError() == ERROR_NO_MORE_ITEMS ? EnumStatus::NoMoreItems : EnumStatus::Failed;
}

bool Win32HidPlatform::InterfacePath(unsigned, std::wstring& path) {
    DWORD required = 0;
    // This call only asks for the size: it fails for want of a buffer but fills required.
    SetupDiGetDeviceInterfaceDetailW(state_->list, &state_->current, nullptr, 0, &required, nullptr);
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return false;
    std::vector<unsigned char> buffer(required);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    // cbSize is the size of the fixed part, not of the buffer; the path follows that part.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(state_->list, &state_->current, detail, required, nullptr, nullptr))
        return false;
    path = detail->DevicePath;
    return true;
}

void Win32HidPlatform::EndInterfaceList() {
    if (state_->list != INVALID_HANDLE_VALUE)
        SetupDiDestroyDeviceInfoList(state_->list);
    state_->list = INVALID_HANDLE_VALUE;
}

HidHandle Win32HidPlatform::Open(const std::wstring& path, HidAccess access) {
    DWORD rights = 0;
    DWORD flags = 0;
    // Overlapped for the event collection's reads and synchronous for ReadWrite; any other access
    // asks for no read or write rights.
    if (access == HidAccess::ReadOverlapped) {
        rights = GENERIC_READ;
        flags = FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL;
    } else if (access == HidAccess::ReadWrite) {
        rights = GENERIC_READ | GENERIC_WRITE;
    }
    HANDLE h = CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           flags, nullptr);
    return h == INVALID_HANDLE_VALUE ? kInvalidHidHandle : FromHandle(h);
}

void Win32HidPlatform::Close(HidHandle handle) {
    if (handle != kInvalidHidHandle)
        CloseHandle(ToHandle(handle));
}

bool Win32HidPlatform::GetAttributes(HidHandle handle, HidAttributes& attributes) {
    HIDD_ATTRIBUTES a{};
    a.Size = sizeof a;
    if (!HidD_GetAttributes(ToHandle(handle), &a))
        return false;
    attributes = {a.VendorID, a.ProductID, a.VersionNumber};
    return true;
}

bool Win32HidPlatform::GetPreparsedData(HidHandle handle, PreparsedHandle& preparsed) {
    PHIDP_PREPARSED_DATA data = nullptr;
    if (!HidD_GetPreparsedData(ToHandle(handle), &data))
        return false;
    // The caller frees it with FreePreparsedData.
    preparsed = reinterpret_cast<PreparsedHandle>(data);
    return true;
}

bool Win32HidPlatform::GetCaps(PreparsedHandle preparsed, HidCaps& caps) {
    HIDP_CAPS c{};
    if (HidP_GetCaps(reinterpret_cast<PHIDP_PREPARSED_DATA>(preparsed), &c) ==
        HIDP_STATUS_INVALID_PREPARSED_DATA)
        return false;
    caps = {c.Usage, c.UsagePage, c.InputReportByteLength, c.OutputReportByteLength,
            c.FeatureReportByteLength};
    return true;
}

void Win32HidPlatform::FreePreparsedData(PreparsedHandle preparsed) {
    HidD_FreePreparsedData(reinterpret_cast<PHIDP_PREPARSED_DATA>(preparsed));
}

bool Win32HidPlatform::SetFeature(HidHandle handle, const uint8_t* report, size_t length) {
    // The report call takes a writable buffer although it only reads it.
    std::vector<uint8_t> copy(report, report + length);
    return HidD_SetFeature(ToHandle(handle), copy.data(), static_cast<ULONG>(length)) != FALSE;
}

bool Win32HidPlatform::GetFeature(HidHandle handle, uint8_t* report, size_t length) {
    return HidD_GetFeature(ToHandle(handle), report, static_cast<ULONG>(length)) != FALSE;
}

bool Win32HidPlatform::WriteOutput(HidHandle handle, const uint8_t* report, size_t length) {
    DWORD written = 0;
    return WriteFile(ToHandle(handle), report, static_cast<DWORD>(length), &written, nullptr) != FALSE;
}

HidHandle Win32HidPlatform::CreateReadEvent() {
    // Manual reset and initially unset: a completed read leaves it set until ResetReadEvent.
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return h ? FromHandle(h) : kInvalidHidHandle;
}

void Win32HidPlatform::SetReadEvent(HidHandle event) { SetEvent(ToHandle(event)); }
void Win32HidPlatform::ResetReadEvent(HidHandle event) { ResetEvent(ToHandle(event)); }
void Win32HidPlatform::WaitReadEvent(HidHandle event) { WaitForSingleObject(ToHandle(event), INFINITE); }

size_t Win32HidPlatform::WaitAnyEvent(const HidHandle* events, size_t count) {
    HANDLE handles[MAXIMUM_WAIT_OBJECTS];
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS)
        return count;
    for (size_t i = 0; i < count; ++i)
        handles[i] = ToHandle(events[i]);
    DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(count), handles, FALSE, INFINITE);
    // Gives the index of the signalled event, e.g. 1 when the second of three is set; abandoned or
    // failed waits give count, as does a bad count above.
    return woken < WAIT_OBJECT_0 + count ? woken - WAIT_OBJECT_0 : count;
}

HidHandle Win32HidPlatform::Duplicate(HidHandle handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), ToHandle(handle), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return kInvalidHidHandle;
    return FromHandle(copy);
}

bool Win32HidPlatform::BeginInputRead(HidHandle handle, HidHandle event, uint8_t* buffer, size_t length) {
    state_->read = OVERLAPPED{};
    state_->read.hEvent = ToHandle(event);
    BOOL done = ReadFile(ToHandle(handle), buffer, static_cast<DWORD>(length), nullptr, &state_->read);
    // A read that finished at once also counts as pending, since EndInputRead collects both alike;
    // any other error leaves nothing to end.
    state_->readPending = done || GetLastError() == ERROR_IO_PENDING;
    return state_->readPending;
}

void Win32HidPlatform::CancelInputRead(HidHandle handle) {
    // The cancelled read still completes, so EndInputRead must follow before the buffer is reused.
    if (state_->readPending)
        CancelIoEx(ToHandle(handle), &state_->read);
}

size_t Win32HidPlatform::EndInputRead(HidHandle handle) {
    if (!state_->readPending)
        return 0;
    // Cleared first, so a second call returns 0 at once.
    state_->readPending = false;
    DWORD transferred = 0;
    // Blocks until the read ends; a cancelled read or a removed device fails here and reads as 0
    // bytes.
    if (!GetOverlappedResult(ToHandle(handle), &state_->read, &transferred, TRUE))
        return 0;
    return transferred;
}
