/*
 * Tests EnumHidMouse's search over a FakeHidPlatform that holds a scripted list of interfaces. The
 * tests check which interfaces it opens and with what access, which handles stay open, the
 * diagnostics it writes, and its result on failing steps. The Search fixture creates the read
 * event before searching. Each Run then checks that the interface list and the preparsed data were
 * released, whatever the result. Later tests cover DeviceTransport with no device and
 * DeviceState's identity text.
 */
#include "service/device_state.h"

#include "service/hid_transport.h"
#include "service/report_protocol.h"
#include "service/testing/fake_hid_platform.h"
#include "settings/testing/diag_capture.h"

#include <gtest/gtest.h>

namespace {

struct Search {
    FakeHidPlatform platform;
    DeviceState state;
    DiagCapture diag;
    // The search signals this event once when it opens the event collection, which the
    // readEventSignals checks count.
    Search() { state.ReadEvent = platform.CreateReadEvent(); }
    int Run() {
        int result = EnumHidMouse(platform, state);
        EXPECT_EQ(platform.listsHeld, 0) << "the interface list is released";
        EXPECT_EQ(platform.preparsedHeld, 0) << "the preparsed data is released";
        return result;
    }
    // Handles besides the two the state holds.
    size_t StrayHandles() const {
        // Each comparison adds 1 for a valid handle. With both handles valid, held is 2 and any
        // extra open handle counts as stray.
        size_t held = (state.hHidHandle != kInvalidHidHandle) + (state.hHidHandleRead != kInvalidHidHandle);
        return platform.OpenHandleCount() - held;
    }
};

} // namespace

TEST(EnumHidMouse, FindsTheKeyboardBehindWinesOwnDevices) {
    Search s;
    // Two Wine interfaces first, then the keyboard's event collection at index 2 and its command
    // collection at index 3.
    s.platform.AddWineDevices();
    s.platform.AddSimKeyboard();
    ASSERT_EQ(s.Run(), 1);
    EXPECT_EQ(s.state.DevicePresent, 1);
    EXPECT_EQ(s.state.FeatureReportLength, 9);
    EXPECT_EQ(s.state.InputReportLength, kSimInputReportLength);
    EXPECT_EQ(s.platform.AccessOf(s.state.hHidHandle), HidAccess::ReadWrite);
    EXPECT_EQ(s.platform.InterfaceOf(s.state.hHidHandle)->caps.UsagePage, 0xFF01);
    EXPECT_EQ(s.platform.AccessOf(s.state.hHidHandleRead), HidAccess::ReadOverlapped);
    EXPECT_EQ(s.platform.InterfaceOf(s.state.hHidHandleRead)->caps.UsagePage, 0xFF00);
    EXPECT_EQ(s.state.strDevPathName, s.platform.interfaces[3].path);
    EXPECT_EQ(s.platform.readEventSignals, 1);
    EXPECT_EQ(s.StrayHandles(), 0u);
    // The success line appears twice, once for each of the keyboard's two collections.
    EXPECT_EQ(s.diag.Count(L"Find our hid device.Success\n"), 2);
    EXPECT_TRUE(s.diag.Contains(L"PID:0002\n,VID:845e\n,VersionNumber:0100\n"));
    EXPECT_TRUE(s.diag.Contains(L"CreateFile hHidHandleRead successful\n"));
    EXPECT_TRUE(s.diag.Contains(L"CreateFile hHidHandle successful\n"));
    EXPECT_TRUE(s.diag.Contains(L"DevicePath:" + s.platform.interfaces[3].path +
                                L",nUsage:0x0001, UsagePage:0xff01,FeatureReportByteLength:0x0009,"
                                L"InputReportByteLength:0x0,OutputReportByteLength:0x41\n"));
}

TEST(EnumHidMouse, TheTransportReachesTheKeyboardThroughTheFoundHandle) {
    Search s;
    SimKeyboard keyboard;
    // With the keyboard attached, handles on the command collection reach it, so a profile sent
    // through the found handle can be read back.
    s.platform.keyboard = &keyboard;
    s.platform.AddSimKeyboard();
    ASSERT_EQ(s.Run(), 1);
    DeviceTransport device(s.platform, s.state);
    SendProfileCommand(device, 3);
    EXPECT_EQ(ReadCurProfile(device), 3);
    EXPECT_TRUE(keyboard.ProtocolErrors().empty());
}

TEST(EnumHidMouse, AnEmptyMachineYieldsZero) {
    Search s;
    s.platform.AddWineDevices();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.state.DevicePresent, 0);
    EXPECT_EQ(s.state.hHidHandle, kInvalidHidHandle);
    EXPECT_EQ(s.platform.OpenHandleCount(), 0u);
    EXPECT_TRUE(s.diag.Contains(L"SetupDiEnumDeviceInterfaces failed.\n"));
    EXPECT_FALSE(s.diag.Contains(L"Find our hid device.Success\n"));
}

TEST(EnumHidMouse, SkipsAForeignDeviceWithTheSameCollections) {
    Search s;
    // The event collection's vendor id and the command collection's product id are wrong, so
    // matching collections are not enough: both ids must match.
    s.platform.AddInterface(L"other-events", 0x1234, kKeyboardProductId, 0xFF00, 0, 8);
    s.platform.AddInterface(L"other-commands", kKeyboardVendorId, 0x7777, 0xFF01, 9, 0);
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.state.hHidHandle, kInvalidHidHandle);
    EXPECT_EQ(s.state.hHidHandleRead, kInvalidHidHandle);
    EXPECT_EQ(s.platform.OpenHandleCount(), 0u);
}

TEST(EnumHidMouse, RefusesACommandCollectionWhoseFeatureLengthIsNot9) {
    Search s;
    s.platform.AddInterface(L"events", kKeyboardVendorId, kKeyboardProductId, 0xFF00, 0, 8);
    // The command collection's feature length is 65, not 9, so it is refused and nothing is found.
    s.platform.AddInterface(L"commands", kKeyboardVendorId, kKeyboardProductId, 0xFF01, 65, 0);
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(s.state.DevicePresent, 0);
    EXPECT_EQ(s.state.hHidHandle, kInvalidHidHandle);
    EXPECT_TRUE(s.diag.Contains(L"SetupDiEnumDeviceInterfaces failed.\n"));
}

TEST(EnumHidMouse, TheEventCollectionListedAfterTheCommandCollectionStaysUnopened) {
    Search s;
    // The command collection is listed first, and once it is open the search ends, so the later
    // event collection is never opened and no read event is signalled.
    s.platform.AddSimKeyboard(/*commandFirst=*/true);
    ASSERT_EQ(s.Run(), 1);
    EXPECT_EQ(s.state.hHidHandleRead, kInvalidHidHandle);
    EXPECT_EQ(s.state.InputReportLength, 0);
    EXPECT_EQ(s.platform.readEventSignals, 0);
    EXPECT_EQ(s.StrayHandles(), 0u);
}

// Without the list, or when walking it fails, there is nothing more to search.
TEST(EnumHidMouse, AFailureOfTheListEndsTheSearchWithZero) {
    // enumFailsAt = 0 makes the first EnumInterface call fail, so the search never reaches the
    // keyboard.
    struct Case {
        const char* name;
        void (*arrange)(FakeHidPlatform&);
    } cases[] = {
        {"list", [](FakeHidPlatform& p) { p.listFails = true; }},
        {"enumeration", [](FakeHidPlatform& p) { p.enumFailsAt = 0; }},
    };
    for (const Case& c : cases) {
        Search s;
        s.platform.AddSimKeyboard();
        c.arrange(s.platform);
        EXPECT_EQ(s.Run(), 0) << c.name;
        EXPECT_EQ(s.state.DevicePresent, 0) << c.name;
        EXPECT_EQ(s.platform.OpenHandleCount(), 0u) << c.name;
        EXPECT_FALSE(s.diag.Contains(L"Find our hid device.Success\n")) << c.name;
    }
}

// An interface of the keyboard's identity that fails on the way (one being removed while
// the list is walked) is passed over with its diagnostic: the keyboard listed after it
// is still found, both its collections opened.
TEST(EnumHidMouse, AnInterfaceThatFailsOnTheWayIsPassedOver) {
    struct Case {
        const char* name;
        void (*arrange)(FakeHidPlatform&);
        const wchar_t* diagnostic;
    } cases[] = {
        {"detail", [](FakeHidPlatform& p) { p.detailFailsAt = 0; },
         L"SetupDiGetDeviceInterfaceDetail failed.\n"},
        {"preparsed", [](FakeHidPlatform& p) { p.interfaces[0].preparsedFails = true; },
         L"HidD_GetPreparsedData failed.\n"},
        {"caps", [](FakeHidPlatform& p) { p.interfaces[0].capsFails = true; }, L"HidP_GetCaps failed."},
    };
    for (const Case& c : cases) {
        Search s;
        // The failing interface sits at index 0, which puts the keyboard's event collection at 1
        // and its command collection at 2.
        s.platform.AddInterface(L"\\\\?\\hid#going", kKeyboardVendorId, kKeyboardProductId, 0xFF01, 9, 0);
        s.platform.AddSimKeyboard();
        c.arrange(s.platform);
        EXPECT_EQ(s.Run(), 1) << c.name;
        EXPECT_EQ(s.state.DevicePresent, 1) << c.name;
        EXPECT_EQ(s.platform.InterfaceOf(s.state.hHidHandle), &s.platform.interfaces[2]) << c.name;
        EXPECT_EQ(s.platform.InterfaceOf(s.state.hHidHandleRead), &s.platform.interfaces[1]) << c.name;
        EXPECT_EQ(s.StrayHandles(), 0u) << c.name;
        EXPECT_TRUE(s.diag.Contains(c.diagnostic)) << c.name;
        EXPECT_TRUE(s.diag.Contains(L"CreateFile hHidHandle successful\n")) << c.name;
    }
}

// One interface that cannot be opened does not end the search: the next may be the keyboard.
TEST(EnumHidMouse, AnInterfaceThatCannotBeOpenedIsPassedOver) {
    struct Case {
        const char* name;
        void (*arrange)(FakeHidPlatform&);
        // result is what the search returns. readHandle is whether the event collection ended up
        // open; openFails is indexed by HidAccess, so each case fails one kind of open.
        int result;
        bool readHandle;
    } cases[] = {
        {"foreign device before the keyboard",
         [](FakeHidPlatform& p) { p.interfaces[0].openFails[0] = true; }, 1, true},
        {"the keyboard's event collection", [](FakeHidPlatform& p) { p.interfaces[2].openFails[0] = true; },
         1, false},
        {"its read handle", [](FakeHidPlatform& p) { p.interfaces[2].openFails[1] = true; }, 1, false},
        {"its command handle", [](FakeHidPlatform& p) { p.interfaces[3].openFails[2] = true; }, 0, true},
    };
    for (const Case& c : cases) {
        Search s;
        s.platform.AddWineDevices();
        s.platform.AddSimKeyboard();
        c.arrange(s.platform);
        EXPECT_EQ(s.Run(), c.result) << c.name;
        EXPECT_EQ(s.state.DevicePresent, c.result) << c.name;
        EXPECT_EQ(s.state.hHidHandleRead != kInvalidHidHandle, c.readHandle) << c.name;
        EXPECT_EQ(s.StrayHandles(), 0u) << c.name;
        // The failure diagnostic appears only when the search returns 0.
        EXPECT_TRUE(s.diag.Contains(L"SetupDiEnumDeviceInterfaces failed.\n") == (c.result == 0)) << c.name;
    }
}

TEST(EnumHidMouse, AHandleIsClosedBeforeItsVariableTakesANewOne) {
    Search s;
    s.platform.AddSimKeyboard();
    ASSERT_EQ(s.Run(), 1);
    const HidHandle command = s.state.hHidHandle;
    const HidHandle events = s.state.hHidHandleRead;
    s.platform.calls.clear();
    // A second search while the first one's handles are still open.
    ASSERT_EQ(s.Run(), 1);
    EXPECT_NE(s.state.hHidHandle, command);
    EXPECT_FALSE(s.platform.IsOpen(command));
    EXPECT_FALSE(s.platform.IsOpen(events));
    EXPECT_EQ(s.platform.OpenHandleCount(), 2u);
    const std::vector<std::wstring>& calls = s.platform.calls;
    // Index of a call in the recorded order. A missing call gives calls.size(), which makes the
    // comparison fail.
    auto at = [&](const std::wstring& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    // Each old handle must be closed before its collection is opened again, the events with read
    // access and the commands with read-write access.
    EXPECT_LT(at(L"close " + std::to_wstring(events)),
              at(L"open " + s.platform.interfaces[0].path + L" read"));
    EXPECT_LT(at(L"close " + std::to_wstring(command)),
              at(L"open " + s.platform.interfaces[1].path + L" readwrite"));

    // CloseDevice closes both handles and resets the state's handle.
    CloseDevice(s.platform, s.state);
    EXPECT_EQ(s.platform.OpenHandleCount(), 0u);
    EXPECT_EQ(s.state.hHidHandle, kInvalidHidHandle);
}

TEST(DeviceTransport, WithoutAKeyboardEveryWriteFailsAndReadsStayZero) {
    FakeHidPlatform platform;
    DeviceState state;
    // No search has run, so the state holds no device handles and every transport call has no
    // keyboard to reach.
    DeviceTransport device(platform, state);
    uint8_t report[kOutputReportSize] = {};
    EXPECT_FALSE(device.FeatureWrite(report, kFeatureReportSize));
    EXPECT_FALSE(device.OutputWrite(report, kOutputReportSize));
    DiagCapture diag;
    EXPECT_EQ(ReadCurProfile(device), 0);
}

TEST(DeviceState, KeyboardIdTextIsThePathForm) {
    wchar_t expected[32];
    // The expected text is the vendor and product ids as four upper-case hex digits each, in the
    // VID_…&PID_… form.
    std::swprintf(expected, 32, L"VID_%04X&PID_%04X", unsigned(TREMO_VID), unsigned(TREMO_PID));
    EXPECT_EQ(DeviceState{}.strDevPidVid, expected);
}
