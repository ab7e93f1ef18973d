// The applies on their own thread, with a device whose apply waits at a gate the test
// holds: requests during an apply coalesce, the window thread stays free and its
// commands wait for the end of a group, an unplug cancels, the end of the service stops
// the apply cleanly, and the reader and the apply never use the settings files at once.
#include "service/shell/service_shell.h"

#include "service/shell/tests/fake_ports.h"
#include "settings/diag.h"
#include "settings/text_utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

void Quiet(const std::wstring&) {}

using Lines = std::vector<std::string>;

struct ApplyThreadTest : ::testing::Test {
    FakeLog log;
    FakeDevice device{log};
    FakeStore store{log};
    FakeConfig config{log};
    FakeTray tray{log};
    FakeReader reader{log};
    FakePauses pauses{log};
    FakeProbe probe;
    ServiceShell shell{{device, store, config, tray, reader, pauses, probe}};
    DiagSinkFn previousSink = SetDiagSink(Quiet);

    void SetUp() override {
        shell.DetermineSettingsFolder();
        shell.SearchAtStart();
        ASSERT_TRUE(shell.StartReader());
        shell.FinishStart();
        log.Take();
    }
    void TearDown() override {
        device.OpenGate();
        shell.StopApplies();
        SetDiagSink(previousSink);
    }
    // An apply requested by the configuration program, held inside its first group.
    void StartHeldApply() {
        device.CloseGate();
        shell.OnConfigMessage(0, 0);
        ASSERT_TRUE(device.WaitInside());
        EXPECT_EQ(log.Take(), (Lines{"load", "apply reduced current=0 polling0=1"}));
    }
    bool Idle() { return shell.WaitApplyIdle(std::chrono::seconds(10)); }
};

} // namespace

TEST_F(ApplyThreadTest, RequestsDuringAnApplyBecomeOneApplyOfTheFilesAsTheyAreThen) {
    StartHeldApply();
    store.files.profiles[0].PollingRate = 7; // saved by the configuration program meanwhile
    shell.OnConfigMessage(0, 0);
    shell.OnConfigMessage(1, 0);
    shell.OnConfigMessage(0, 0);
    device.OpenGate();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(log.Take(), (Lines{"apply end profile=0", "post 0,1", "load", "apply full current=0 polling0=7",
                                 "apply end profile=0", "post 0,1"}))
        << "one follow-up, whole because a reset was among the requests";
}

// While the apply runs the window thread answers at once; a profile chosen meanwhile
// goes out between two groups and is the profile the keyboard ends on, and a search that
// finds the keyboard again does not read its profile in the middle of the transfers.
TEST_F(ApplyThreadTest, TheWindowThreadStaysFreeAndItsCommandsWaitForTheEndOfAGroup) {
    StartHeldApply();
    shell.OnConfigMessage(2, 3);
    shell.OnDeviceArrival(L"\\\\?\\HID#VID_046D&PID_C077");
    shell.OpenConfigurationProgram();
    config.exists = false;
    shell.OpenConfigurationProgram();
    config.exists = true;
    EXPECT_EQ(log.Take(), (Lines{"search found", "tray add", "save current=3 plugin=1", "launch"}))
        << "nothing reached the keyboard while a group is being written";
    device.OpenGate();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(log.Take(), (Lines{"cmd 0103000000000000", "cmd 1100010200000000", "cmd 02FF100100000000",
                                 "apply end profile=3", "post 0,1"}));
    shell.OnConfigMessage(2, 1);
    EXPECT_EQ(log.Take(), (Lines{"cmd 0101000000000000", "cmd 1100010200000000"}))
        << "between applies: at once";
}

// The keyboard's own profile key during an apply: the reader's performance command for
// that profile waits for the end of the group being written, like the window thread's.
TEST_F(ApplyThreadTest, TheKeyboardsProfileKeySendsItsPerformanceBetweenTheApplysGroups) {
    StartHeldApply();
    std::thread readerThread([this] {
        const uint8_t report[4] = {0x04, 0x05, 0x03, 0x02};
        shell.OnInputReport(report, 8);
    });
    readerThread.join();
    EXPECT_EQ(log.Take(), (Lines{"save current=2 plugin=1", "post 2,20"}));
    device.OpenGate();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(log.Take(), (Lines{"cmd 1100010200000000", "apply end profile=2", "post 0,1"}));
}

TEST_F(ApplyThreadTest, AnUnplugCancelsTheApplyAndItIsReportedAsNotReachingTheKeyboard) {
    StartHeldApply();
    device.present = false;
    shell.OnDeviceRemoval(L"\\\\?\\HID#VID_1209&PID_0001&Col02");
    ASSERT_TRUE(Idle());
    Lines lines = log.Take();
    EXPECT_TRUE(InOrder(lines, {"search none", "tray remove", "quit", "save current=0 plugin=0"}));
    EXPECT_TRUE(InOrder(lines, {"post 0,40", "post 0,1"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "apply end profile=0"), 0)
        << "nothing written after the cancel";
    EXPECT_TRUE(shell.ApplyOwed());

    device.present = true;
    device.OpenGate();
    shell.OnDeviceArrival(L"\\\\?\\HID#VID_1209&PID_0001&Col02");
    ASSERT_TRUE(Idle());
    lines = log.Take();
    EXPECT_TRUE(InOrder(lines, {"search found", "cmd 02FF100100000000", "load",
                                "apply full current=0 polling0=1", "apply end profile=0"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "post 0,1"), 0);
    EXPECT_FALSE(shell.ApplyOwed());
}

// The end of the service waits for the apply: it ends after the group it is writing,
// starts no other, and leaves the waiting request alone.
TEST_F(ApplyThreadTest, TheEndOfTheServiceStopsTheApplyBetweenGroups) {
    StartHeldApply();
    shell.OnConfigMessage(0, 0);
    shell.StopApplies();
    EXPECT_TRUE(log.Take().empty());
    shell.OnConfigMessage(0, 0);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(log.Take().empty()) << "no apply after the end";
}

// The reader saves while the window thread saves and the apply loads: the files are
// never entered by two at once.
TEST_F(ApplyThreadTest, ReaderApplyAndWindowThreadNeverUseTheFilesAtOnce) {
    SetFieldText(store.files.profiles[2].GameFile, L"C:\\Games\\Game.exe");
    shell.OnConfigMessage(0, 0);
    ASSERT_TRUE(Idle());
    probe.paths[40] = L"C:\\Games\\Game.exe";
    probe.SetForeground(40);
    std::thread readerThread([this] {
        for (int i = 0; i < 300; ++i) {
            const uint8_t report[4] = {0x04, static_cast<uint8_t>(i % 2 ? 0x05 : 0x06), 0x03, 0x00};
            shell.OnInputReport(report, 8);
        }
    });
    for (int i = 0; i < 300; ++i) {
        shell.CheckForegroundProfiles();
        shell.OnConfigMessage(0, 0);
    }
    readerThread.join();
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(store.overlapped.load());
}
