// The shell over the real protocol: the platform device on the fake HID platform with the
// simulated keyboard behind it. What each apply sends after each kind of event, the cancel
// on unplug, the failure notice and the self-applied settings after a replug.
#include "service/shell/platform_device.h"

#include "service/shell/service_shell.h"
#include "service/shell/tests/fake_ports.h"
#include "service/testing/fake_hid_platform.h"
#include "service/testing/test_apply_pauses.h"
#include "settings/diag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

void Quiet(const std::wstring&) {}

using Lines = std::vector<std::string>;
using Commands = std::vector<uint8_t>;

const Commands kLighting = {0x0B, 0x07, 0x07, 0x07, 0x07, 0x01};

struct DeviceShellTest : ::testing::Test {
    DiagSinkFn previousSink = SetDiagSink(Quiet);
    SimKeyboard keyboard;
    FakeHidPlatform platform;
    DeviceState state;
    TestApplyPauses applyPauses;
    PlatformDevice device{platform, state, applyPauses};
    FakeLog log;
    FakeStore store{log};
    FakeConfig config{log};
    FakeTray tray{log};
    FakeReader reader{log};
    FakePauses pauses{log};
    FakeProbe probe;
    ServiceShell shell{{device, store, config, tray, reader, pauses, probe}};

    void SetUp() override {
        platform.keyboard = &keyboard;
        platform.AddWineDevices();
        platform.AddSimKeyboard();
        state.ReadEvent = platform.CreateReadEvent();
    }
    void TearDown() override {
        applyPauses.OpenGate();
        shell.StopApplies();
        device.Close();
        platform.Close(state.ReadEvent);
        SetDiagSink(previousSink);
    }
    void Start() {
        shell.DetermineSettingsFolder();
        shell.SearchAtStart();
        ASSERT_TRUE(shell.StartReader());
        shell.FinishStart();
    }
    // The feature reports' command bytes since the last call.
    Commands Sent() {
        Commands commands;
        platform.WithKeyboard([&](SimKeyboard& k) {
            for (const std::string& line : k.Journal())
                if (line.rfind("F 00", 0) == 0)
                    commands.push_back(static_cast<uint8_t>(std::stoi(line.substr(4, 2), nullptr, 16)));
            k.ClearJournal();
        });
        return commands;
    }
    void Apply(uintptr_t wParam = 0) {
        shell.OnConfigMessage(wParam, 0);
        ASSERT_TRUE(shell.WaitApplyIdle(std::chrono::seconds(10)));
    }
    size_t FullApplyCommands() { return 1 + 1 + 4 + 24 + 1 + 4 + 1; }
    // A key of the keyboard's own while the configuration program is closed: the files
    // stay as they are, so only what the service knows of the keyboard changes.
    void Key(uint8_t kind, uint8_t value) {
        const uint8_t report[8] = {0x04, kind, 0x03, value};
        config.exists = false;
        shell.OnInputReport(report, 8);
        config.exists = true;
    }
};

} // namespace

// What each apply sends: everything first, then only what changed; whatever the keyboard
// may have changed by itself, or a search may have replaced, is sent again whole.
TEST_F(DeviceShellTest, EachApplySendsWhatTheKeyboardLacks) {
    Start();
    Sent();
    struct Step {
        const char* name;
        void (*before)(DeviceShellTest&);
        uintptr_t wParam;
        Commands expected; // empty: a full apply
    } steps[] = {
        {"first apply after start", [](DeviceShellTest&) {}, 0, {}},
        {"nothing changed", [](DeviceShellTest&) {}, 0, {0x01}},
        {"one colour", [](DeviceShellTest& t) { t.store.files.profiles[2].iRGBBlue = 0x33; }, 0, kLighting},
        {"one macro",
         [](DeviceShellTest& t) { t.store.files.profiles[3].MacroKeyInfo[5].AssignType = kAssignCtrlDigit; },
         0,
         {0x10, 0x01}},
        {"one remap",
         [](DeviceShellTest& t) { t.store.files.profiles[0].standardkey[44] = 0xE0; },
         0,
         {0x0C, 0x0D, 0x0D, 0x0D, 0x0D, 0x01}},
        {"the keyboard's effect key", [](DeviceShellTest& t) { t.Key(0x06, 0x01); }, 0, kLighting},
        {"the keyboard's profile key",
         [](DeviceShellTest& t) {
             t.Key(0x05, 0x02);
             t.Sent();
         },
         0,
         {0x11, 0x01}},
        {"a profile chosen in the configuration program",
         [](DeviceShellTest& t) {
             t.shell.OnConfigMessage(2, 1);
             t.Sent();
         },
         0,
         {0x11, 0x01}},
        {"the reset", [](DeviceShellTest&) {}, 1, {}},
        {"the keyboard plugged in again",
         [](DeviceShellTest& t) {
             t.platform.Unplug();
             t.shell.OnDeviceRemoval(L"x");
             t.platform.Plug();
             t.shell.OnDeviceArrival(L"x");
             t.Sent();
         },
         0,
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before(*this);
        log.Take();
        Apply(step.wParam);
        Commands sent = Sent();
        if (step.expected.empty())
            EXPECT_EQ(sent.size(), FullApplyCommands());
        else
            EXPECT_EQ(sent, step.expected);
        EXPECT_EQ(log.Take().back(), "post 0,1");
    }
    platform.WithKeyboard([](SimKeyboard& k) { EXPECT_TRUE(k.ProtocolErrors().empty()); });
}

// The keyboard holds one polling rate and response time: after its own profile key it
// holds that profile's, as after every switch the service makes.
TEST_F(DeviceShellTest, TheKeyboardsOwnProfileKeyLeavesItOnThatProfilesPerformance) {
    Start();
    store.files.profiles[2].PollingRate = 3;
    store.files.profiles[2].iResponTime = 4;
    Apply();
    platform.WithKeyboard([](SimKeyboard& k) { k.PressProfileKey(2); });
    Key(0x05, 0x02);
    platform.WithKeyboard([](SimKeyboard& k) {
        EXPECT_EQ(k.State().activeProfile, 2);
        EXPECT_EQ(k.State().pollingRate, 3);
        EXPECT_EQ(k.State().responseTime, 4);
        EXPECT_TRUE(k.ProtocolErrors().empty());
    });
}

// Unplugged in the middle of an apply: the remaining pauses end at once, nothing more is
// written, the configuration program hears that the settings did not reach the keyboard,
// and when the keyboard is back the service applies them by itself, whole.
TEST_F(DeviceShellTest, AnUnplugDuringAnApplyCancelsItAndTheReplugAppliesBySelf) {
    Start();
    Apply();
    store.files.profiles[1].iRGBRed = 0x44;
    store.files.profiles[2].MacroKeyInfo[0].AssignType = kAssignCtrlDigit;
    Sent();
    log.Take();
    applyPauses.ClearTotal();
    applyPauses.CloseGate();
    shell.OnConfigMessage(0, 0);
    ASSERT_TRUE(applyPauses.WaitHeld()); // inside the macro body's transfer
    platform.Unplug();
    shell.OnDeviceRemoval(L"\\\\?\\HID#VID_1209&PID_0001&Col02");
    ASSERT_TRUE(shell.WaitApplyIdle(std::chrono::seconds(10)));
    applyPauses.OpenGate();
    EXPECT_EQ(applyPauses.TotalMs(), 0u) << "no pause ran its length after the unplug";
    EXPECT_EQ(Sent(), (Commands{0x10}));
    Lines lines = log.Take();
    auto post40 = std::find(lines.begin(), lines.end(), "post 0,40");
    ASSERT_NE(post40, lines.end());
    EXPECT_EQ(std::find(post40, lines.end(), "post 0,1") - post40, 1)
        << "the failure notice right before done";
    EXPECT_TRUE(shell.ApplyOwed());

    platform.Plug();
    shell.OnDeviceArrival(L"\\\\?\\HID#VID_1209&PID_0001&Col02");
    ASSERT_TRUE(shell.WaitApplyIdle(std::chrono::seconds(10)));
    Commands sent = Sent();
    ASSERT_GE(sent.size(), FullApplyCommands() + 2);
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + 3), (Commands{0x81, 0x02, 0x11}))
        << "profile read, start, apply";
    EXPECT_EQ(sent.size(), FullApplyCommands() + 2);
    EXPECT_FALSE(shell.ApplyOwed());
    platform.WithKeyboard([&](SimKeyboard& k) { EXPECT_EQ(k.State().stageColors[4], 0x44); });
}

// A keyboard that takes commands but does not answer the profile read, at start or when
// found again, leaves the user's active profile as the files hold it.
TEST_F(DeviceShellTest, AKeyboardThatDoesNotAnswerDoesNotOverwriteTheActiveProfile) {
    store.exists = true;
    ResetAllProfiles(store.files);
    store.files.CurrentProfile = 2;
    platform.featureReadsFail = true;
    Start();
    EXPECT_EQ(store.files.CurrentProfile, 2);
    shell.OnDeviceArrival(L"x");
    EXPECT_EQ(store.files.CurrentProfile, 2);
    platform.featureReadsFail = false;
    platform.WithKeyboard([](SimKeyboard& k) { k.PressProfileKey(3); });
    shell.OnDeviceArrival(L"x");
    EXPECT_EQ(store.files.CurrentProfile, 3) << "an answer is taken";
}
