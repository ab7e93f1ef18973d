/*
 * Finds the simulated keyboard's HID collections and runs simctl as a child process.
 * FindSimCollections walks every present HID interface and keeps those whose vendor and product
 * IDs match TREMO_VID and TREMO_PID. For each match it records the path, top-level usage and
 * report lengths. RunSimControl starts simctl.exe from the program folder with the given arguments
 * and waits for it, dispatching the calling thread's window messages meanwhile.
 */
#include "simkbd/win32/control/sim_devices.h"

#include "base/win32/program_folder.h"

#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

std::vector<SimHidCollection> FindSimCollections() {
    std::vector<SimHidCollection> found;
    GUID hid;
    HidD_GetHidGuid(&hid);
    HDEVINFO set = SetupDiGetClassDevsW(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return found;
    SP_DEVICE_INTERFACE_DATA item{};
    item.cbSize = sizeof(item);
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hid, i, &item); ++i) {
        DWORD size = 0;
        // This first call passes no buffer and only reports the size the detail needs.
        SetupDiGetDeviceInterfaceDetailW(set, &item, nullptr, 0, &size, nullptr);
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            continue;
        std::vector<BYTE> buffer(size);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        // cbSize must be the fixed structure size, not the size of the buffer.
        detail->cbSize = sizeof(*detail);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &item, detail, size, nullptr, nullptr))
            continue;
        // Access 0 suffices for the HidD attribute and preparsed-data queries, so devices that
        // refuse read or write access are still examined.
        HANDLE file = CreateFileW(detail->DevicePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof(attributes);
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        // Preparsed data is fetched only for matching devices and is freed as soon as their
        // capabilities are read.
        if (HidD_GetAttributes(file, &attributes) && attributes.VendorID == TREMO_VID &&
            attributes.ProductID == TREMO_PID && HidD_GetPreparsedData(file, &preparsed)) {
            HIDP_CAPS caps{};
            if (HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS)
                found.push_back({detail->DevicePath, caps.UsagePage, caps.Usage, caps.FeatureReportByteLength,
                                 caps.InputReportByteLength, caps.OutputReportByteLength});
            HidD_FreePreparsedData(preparsed);
        }
        CloseHandle(file);
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

DWORD RunSimControl(const wchar_t* command) {
    // The path is quoted so that spaces in the program folder survive. The line is kept in a
    // mutable string because CreateProcessW may write into its buffer.
    std::wstring line = L"\"" + ProgramFolder() + L"simctl.exe\" " + command;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 255;
    // WAIT_OBJECT_0 + 1 means messages arrived, and dispatching them keeps this thread's windows
    // responsive. The loop ends when the child exits or 60 seconds pass without a message; in the
    // latter case the exit code read below is STILL_ACTIVE.
    while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 60000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    // 255 remains if the exit code cannot be read, matching the value returned when the process
    // cannot start.
    DWORD code = 255;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}
