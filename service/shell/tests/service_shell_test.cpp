/*
 * Exercises the service shell against fake ports that each append short text lines to one shared
 * log. Each test drives shell entry points and compares the log lines in the order they were
 * produced. The fixture wires the fakes into the shell and routes diagnostic text into a
 * mutex-guarded string. At teardown it stops the apply thread and then puts back the previous
 * diagnostic sink. Applies run on their own thread, so a test that asks for one waits for the
 * shell to go idle before reading the log.
 */
#include "service/shell/service_shell.h"

#include "service/shell/tests/fake_ports.h"
#include "settings/diag.h"
#include "settings/text_utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The apply thread writes diagnostics too.
std::mutex g_diagLock;
// Holds every diagnostic written since the last DiagClear; SetUp and StartPresent empty it so a
// search sees only the current test's text.
std::wstring g_diag;
// Installed as the diagnostic sink; it appends under the lock because the apply thread can write
// while the test thread also writes.
void CaptureDiag(const std::wstring& text) {
    std::lock_guard<std::mutex> hold(g_diagLock);
    g_diag += text;
}
// Yields npos when the text never appeared, so tests check against npos rather than a position.
size_t DiagFind(const std::wstring& text) {
    std::lock_guard<std::mutex> hold(g_diagLock);
    return g_diag.find(text);
}
void DiagClear() {
    std::lock_guard<std::mutex> hold(g_diagLock);
    g_diag.clear();
}

using Lines = std::vector<std::string>;

// Members are built in declaration order, so the log exists before the fakes that write to it, and
// every port exists before the shell that is given them.
struct ShellTest : ::testing::Test {
    FakeLog log;
    FakeDevice device{log};
    FakeStore store{log};
    FakeConfig config{log};
    FakeTray tray{log};
    FakeReader reader{log};
    FakePauses pauses{log};
    FakeProbe probe;
    ServiceShell shell{{device, store, config, tray, reader, pauses, probe}};
    // Whatever sink was installed before SetUp; TearDown restores it.
    DiagSinkFn previousSink = nullptr;

    void SetUp() override {
        DiagClear();
        previousSink = SetDiagSink(CaptureDiag);
    }
    void TearDown() override {
        // Applies are stopped first, so no apply is still running when the previous sink is put
        // back.
        shell.StopApplies();
        SetDiagSink(previousSink);
    }
    // A request from the configuration program, and its apply to the end.
    void Apply(uintptr_t wParam = 0) {
        // wParam 0 or 1 with lParam 0 both decode to an apply (see the ConfigRequestTable test);
        // with 1 the apply is logged as full, with 0 as reduced.
        shell.OnConfigMessage(wParam, 0);
        // Without this wait the log could be read before the apply thread has written its lines;
        // the ten-second limit turns a hang into a failed assertion.
        ASSERT_TRUE(shell.WaitApplyIdle(std::chrono::seconds(10)));
    }

    // Mirrors the service's start order: settings folder, keyboard search, reader, then the rest;
    // if the reader does not start the test stops here.
    void Start() {
        shell.DetermineSettingsFolder();
        shell.SearchAtStart();
        ASSERT_TRUE(shell.StartReader());
        shell.FinishStart();
    }
    // Discards the start-up's log and diagnostics so each test compares only the lines its own
    // actions produced.
    void StartPresent() {
        Start();
        log.Take();
        DiagClear();
    }
    // Back to a present keyboard after a case that left it absent.
    void RefreshIfAbsent() {
        // Refreshes only when the shell still records the keyboard as absent, so a case that left
        // it present adds no extra search lines.
        device.present = true;
        if (!shell.DevicePresent())
            shell.RefreshDevicePresence(true, true);
    }
    // The path lands only in the fake files; the shell sees it after an apply loads them into its
    // block, and the apply's own lines are thrown away.
    void Link(int profile, const std::wstring& path) {
        SetFieldText(store.files.profiles[profile].GameFile, path);
        Apply(); // an apply loads the files into the service's block
        log.Take();
    }
};

TEST_F(ShellTest, FirstStartWithKeyboardCreatesFilesAndSendsStartCommandWithoutApply) {
    device.currentProfile = 0;
    Start();
    EXPECT_EQ(log.Take(), (Lines{"search found", "fw", "reader released", "init create", "fw", "readcur",
                                 "tray add", "save current=0 plugin=1", "cmd 02FF100100000000"}));
    // rfind with position 0 can only match at the very start, so this checks that the settings
    // folder is the first diagnostic line written.
    EXPECT_EQ(g_diag.rfind(L"C:\\users\\u\\AppData\\Roaming\\Dravex Orsel RGB\\\n", 0), 0u);
}

TEST_F(ShellTest, StartWithoutKeyboardSearchesTenTimesAndClosesConfigurationProgram) {
    device.present = false;
    Start();
    Lines expected;
    // Each of the ten failed searches is followed by its "fw" line and a sleep of 100 before the
    // next try.
    for (int i = 0; i < 10; ++i) {
        expected.push_back("search none");
        expected.push_back("fw");
        expected.push_back("sleep 100");
    }
    for (const char* s : {"init create", "fw", "readcur", "tray remove", "quit", "save current=0 plugin=0",
                          "cmd 02FF100100000000"})
        expected.push_back(s);
    EXPECT_EQ(log.Take(), expected);
    EXPECT_FALSE(shell.DevicePresent());
    EXPECT_NE(DiagFind(L"Hide icon and write device NULL\n"), std::wstring::npos);
}

TEST_F(ShellTest, StartFindsKeyboardOnThirdSearch) {
    // The fake returns these results in turn; the search stops at the first hit, so only two
    // sleeps are logged.
    device.searchResults = {false, false, true};
    Start();
    Lines lines = log.Take();
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8), (Lines{"search none", "fw", "sleep 100", "search none",
                                                              "fw", "sleep 100", "search found", "fw"}));
    EXPECT_TRUE(shell.DevicePresent());
    EXPECT_TRUE(reader.released);
}

// Without its reader the service would never hear the keyboard's own keys nor forget
// what they changed: the start-up ends there, and with it the service.
TEST_F(ShellTest, AReaderThatCannotStartEndsTheStartUp) {
    // The start stops at StartReader, so the reader is never released and FinishStart is not
    // reached.
    reader.startFails = true;
    shell.DetermineSettingsFolder();
    shell.SearchAtStart();
    EXPECT_FALSE(shell.StartReader());
    EXPECT_FALSE(reader.released);
    EXPECT_NE(DiagFind(L"The reader thread could not start\n"), std::wstring::npos);
}

TEST_F(ShellTest, PluggingInAfterAbsentStartShowsIconReleasesReaderAndSavesPlugIn) {
    device.present = false;
    Start();
    log.Take();
    device.present = true;
    device.currentProfile = 2;
    shell.OnDeviceArrival(L"\\\\?\\HID#VID_1209&PID_0001");
    // The arrival finds the keyboard for the first time since start-up, so the reader is released;
    // the saved current profile 2 is the one read from the device.
    EXPECT_EQ(log.Take(), (Lines{"search found", "reader released", "tray add", "readcur",
                                 "save current=2 plugin=1", "cmd 02FF100100000000"}));
    EXPECT_TRUE(shell.DevicePresent());
    EXPECT_NE(DiagFind(L"DBT_DEVICEARRIVAL EnumHidMouse()\n"), std::wstring::npos);
}

TEST_F(ShellTest, UnplugHidesIconClosesConfigurationProgramAndSavesPlugInZero) {
    StartPresent();
    device.present = false;
    shell.OnDeviceRemoval(L"\\\\?\\HID#VID_1209&PID_0001");
    // Removal searches, finds nothing, hides the icon, tells the configuration program to quit and
    // saves plug-in 0, sending no command to the keyboard.
    EXPECT_EQ(log.Take(), (Lines{"search none", "tray remove", "quit", "save current=0 plugin=0"}));
    EXPECT_FALSE(shell.DevicePresent());
}

TEST_F(ShellTest, UnrelatedDeviceArrivalRepeatsPresentBranch) {
    StartPresent();
    shell.OnDeviceArrival(L"\\\\?\\HID#VID_046D&PID_C077");
    // Any arrival reruns the search; the keyboard was already present, so unlike the first arrival
    // there is no "reader released" line.
    EXPECT_EQ(log.Take(), (Lines{"search found", "tray add", "readcur", "save current=0 plugin=1",
                                 "cmd 02FF100100000000"}));
}

TEST_F(ShellTest, ConsoleConnectAndResumeSearchAgainDisconnectOnlyWrites) {
    StartPresent();
    shell.OnConsoleDisconnect();
    // A console disconnect only writes a diagnostic and touches no port.
    EXPECT_TRUE(log.Take().empty());
    shell.OnConsoleConnect();
    EXPECT_EQ(log.Take().front(), "search found");
    device.present = false;
    shell.OnResume();
    EXPECT_EQ(log.Take(), (Lines{"search none", "tray remove", "quit", "save current=0 plugin=0"}));
    EXPECT_NE(DiagFind(L"OnWtsSessionChange WTS_CONSOLE_DISCONNECT\n"), std::wstring::npos);
    EXPECT_NE(DiagFind(L"System resumed automatically PBT_APMRESUMEAUTOMATIC.\n"), std::wstring::npos);
}

TEST_F(ShellTest, ApplyLoadsTheFilesWritesASnapshotAndReportsCompletion) {
    StartPresent();
    store.files.CurrentProfile = 2;
    store.files.profiles[0].PollingRate = 3;
    // Both request values log the same lines except the scope word; "post 0,1" is the completion
    // sent to the configuration program.
    for (uintptr_t w : {0u, 1u}) {
        Apply(w);
        const std::string scope = w == 1 ? "full" : "reduced"; // the reset sends everything
        EXPECT_EQ(log.Take(), (Lines{"load", "apply " + scope + " current=2 polling0=3",
                                     "apply end profile=2", "post 0,1"}));
    }
    EXPECT_NE(DiagFind(L"apply setting to keyboard!\n"), std::wstring::npos);
    EXPECT_FALSE(shell.ApplyOwed());
}

// An apply whose writes did not all reach the keyboard is not called done: the failure
// notice comes first, then the completion that closes the waiting dialog; the files are
// applied by themselves when the keyboard is found again.
TEST_F(ShellTest, FailedApplyIsReportedAndRepeatedWholeWhenTheKeyboardReturns) {
    struct Case {
        const char* name;
        bool present;
        bool writesFail;
        Lines expected;
    } cases[] = {
        {"keyboard absent", false, false, {"load", "post 0,40", "post 0,1"}},
        {"writes fail",
         true,
         true,
         {"load", "apply reduced current=0 polling0=0", "apply end profile=0", "post 0,40", "post 0,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a present keyboard whose writes succeed, so an apply owed by the
        // previous case is made and cleared before this case fails its own.
        device.present = true;
        device.applyOk = true;
        shell.OnDeviceArrival(L"x");
        log.Take();
        device.present = c.present;
        if (!c.present)
            shell.OnDeviceRemoval(L"x");
        device.applyOk = !c.writesFail;
        // Discards the removal's lines so only the apply's lines are compared.
        log.Take();
        Apply();
        EXPECT_EQ(log.Take(), c.expected);
        EXPECT_TRUE(shell.ApplyOwed());
        EXPECT_TRUE(store.owed) << "kept with the files for a restart of the service";
        EXPECT_NE(DiagFind(L"apply: the settings did not reach the keyboard\n"), std::wstring::npos);

        device.present = true;
        device.applyOk = true;
        shell.OnDeviceArrival(L"x");
        ASSERT_TRUE(shell.WaitApplyIdle(std::chrono::seconds(10)));
        Lines lines = log.Take();
        ASSERT_GE(lines.size(), 3u);
        // Only the last three lines are compared because the arrival's search and save lines
        // precede them; no post follows, so the configuration program is not told.
        EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
                  (Lines{"load", "apply full current=0 polling0=0", "apply end profile=0"}))
            << "applied by itself, whole, and the configuration program is not told";
        EXPECT_FALSE(shell.ApplyOwed());
        EXPECT_FALSE(store.owed);
    }
}

// The service ended (or the computer restarted) before the keyboard came back from a
// failed apply: the next start still owes it, and makes it once the keyboard is there.
TEST_F(ShellTest, AnApplyOwedWhenTheServiceEndedIsMadeWhenItStartsWithTheKeyboard) {
    // With existing files start-up loads them ("init load") instead of creating them, and the owed
    // flag read with them is what makes the shell owe an apply.
    store.exists = true;
    ResetAllProfiles(store.files);
    store.files.CurrentProfile = 1;
    store.owed = true;
    device.currentProfile = 1;
    device.present = false;
    Start();
    // No apply can run without the keyboard, but the wait makes sure the shell has settled before
    // ApplyOwed is read.
    ASSERT_TRUE(shell.WaitApplyIdle(std::chrono::seconds(10)));
    EXPECT_TRUE(shell.ApplyOwed()) << "no keyboard at the start: still owed";
    log.Take();

    device.present = true;
    shell.OnDeviceArrival(L"x");
    ASSERT_TRUE(shell.WaitApplyIdle(std::chrono::seconds(10)));
    Lines lines = log.Take();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
              (Lines{"load", "apply full current=1 polling0=1", "apply end profile=1"}));
    EXPECT_FALSE(store.owed);
}

TEST_F(ShellTest, AStartThatOwesNothingAppliesNothingAndAppliesThatReachTheKeyboardWriteNoFlag) {
    store.exists = true;
    ResetAllProfiles(store.files);
    device.currentProfile = 0;
    Start();
    ASSERT_TRUE(shell.WaitApplyIdle(std::chrono::seconds(10)));
    // rfind with position 0 is a prefix test: no line may start with "apply".
    for (const std::string& line : log.Take())
        EXPECT_EQ(line.rfind("apply", 0), std::string::npos) << line;
    Apply();
    Apply(1);
    // Both applies succeed while the flag is already clear, so the owed flag is never written.
    EXPECT_EQ(store.owedWrites, 0) << "the files are written only when the flag changes";
}

TEST_F(ShellTest, AStartWithTheKeyboardMakesTheOwedApplyAtOnce) {
    store.exists = true;
    ResetAllProfiles(store.files);
    store.files.CurrentProfile = 2;
    store.owed = true;
    device.currentProfile = 2;
    Start();
    ASSERT_TRUE(shell.WaitApplyIdle(std::chrono::seconds(10)));
    const Lines lines = log.Take();
    // InOrder checks a subsequence: the owed apply is made after the files are loaded and the
    // start command is sent.
    EXPECT_TRUE(InOrder(lines, {"init load", "cmd 02FF100100000000", "load",
                                "apply full current=2 polling0=1", "apply end profile=2"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "post 0,1"), 0) << "nobody asked for it";
    EXPECT_FALSE(shell.ApplyOwed());
    EXPECT_FALSE(store.owed);
}

TEST_F(ShellTest, SelectProfileSendsTheProfileAndItsPerformanceAndNothingElse) {
    StartPresent();
    // wParam 2 with lParam 3 selects profile 3; this is handled at once, without the apply thread,
    // so no wait is needed.
    shell.OnConfigMessage(2, 3);
    const ProfileRecord& record = shell.BlockSnapshot().profiles[3];
    char performance[32];
    // Builds the expected performance command from profile 3's polling rate and response time,
    // each cut to its low byte and printed as two hex digits.
    std::snprintf(performance, sizeof performance, "cmd 1100%02X%02X00000000", record.PollingRate & 0xFF,
                  record.iResponTime & 0xFF);
    EXPECT_EQ(log.Take(), (Lines{"cmd 0103000000000000", performance}));
    EXPECT_EQ(shell.BlockSnapshot().CurrentProfile, 3);
    // A selection changes the block only; the files keep current profile 0.
    EXPECT_EQ(store.files.CurrentProfile, 0);
}

// Apply needs lParam 0; selection needs wParam 2 and lParam 0 to 3; 0x103 is ignored even though
// its low byte is 3, so the whole lParam is range-checked, and any other wParam is ignored.
TEST(ConfigRequestTable, DecodesEachRow) {
    struct Case {
        uintptr_t w;
        intptr_t l;
        ConfigRequest::Kind kind;
        int profile;
    } cases[] = {
        {0, 0, ConfigRequest::kApply, 0},         {1, 0, ConfigRequest::kApply, 0},
        {0, 1, ConfigRequest::kIgnore, 0},        {0, 2, ConfigRequest::kIgnore, 0},
        {2, 0, ConfigRequest::kSelectProfile, 0}, {2, 3, ConfigRequest::kSelectProfile, 3},
        {2, 4, ConfigRequest::kIgnore, 0},        {2, -1, ConfigRequest::kIgnore, 0},
        {2, 0x103, ConfigRequest::kIgnore, 0},    {3, 0, ConfigRequest::kIgnore, 0},
        {20, 1, ConfigRequest::kIgnore, 0},
    };
    for (const Case& c : cases) {
        ConfigRequest r = DecodeConfigRequest(c.w, c.l);
        EXPECT_EQ(r.kind, c.kind) << c.w << "," << c.l;
        EXPECT_EQ(r.profile, c.profile) << c.w << "," << c.l;
    }
}

// The keyboard's own profile key sends that profile's performance settings, as every
// switch does, whether or not the configuration program is there to be told.
TEST_F(ShellTest, InputReports) {
    // Profile 2's polling rate 3 and response time 4, set in the loop, appear as the bytes 03 and
    // 04 of this command.
    const std::string performance2 = "cmd 1100030400000000";
    struct Case {
        uint8_t report[4];
        size_t transferred;
        bool configOpen;
        Lines expected;
        int profile;
        int effectOfProfile0;
    } cases[] = {
        {{0x04, 0x05, 0x03, 0x02}, 8, true, {performance2, "save current=2 plugin=1", "post 2,20"}, 2, -2},
        {{0x04, 0x05, 0x03, 0x02}, 8, false, {performance2}, 0, -2},
        {{0x04, 0x06, 0x03, 0x02}, 8, true, {"save current=0 plugin=1", "post 2,30"}, 0, 5},
        {{0x04, 0x06, 0x03, 0x09}, 8, true, {"save current=0 plugin=1", "post 9,30"}, 0, 1},
        {{0x04, 0x05, 0x04, 0x01}, 8, true, {}, 0, -2},
        {{0x03, 0x05, 0x03, 0x01}, 8, true, {}, 0, -2},
        {{0x04, 0x05, 0x03, 0x07}, 8, true, {}, 0, -2},
        {{0x04, 0x05, 0x03, 0x01}, 0, true, {}, 0, -2},
        {{0x04, 0x05, 0x03, 0x01}, 3, true, {}, 0, -2},
    };
    StartPresent();
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.report, 4) + " n=" + std::to_string(c.transferred));
        // Each case resets the files and applies them, so the shell's block starts every case from
        // the same state.
        store.files.CurrentProfile = 0;
        store.files.profiles[0].LtEffectType = -2;
        store.files.profiles[2].PollingRate = 3;
        store.files.profiles[2].iResponTime = 4;
        Apply();
        log.Take();
        config.exists = c.configOpen;
        shell.OnInputReport(c.report, c.transferred);
        // Reopened so the next case's apply finds the configuration program.
        config.exists = true;
        EXPECT_EQ(log.Take(), c.expected);
        EXPECT_EQ(store.files.CurrentProfile, c.profile);
        EXPECT_EQ(store.files.profiles[0].LtEffectType, c.effectOfProfile0);
    }
    EXPECT_NE(DiagFind(L"ReadThreadFun ReadBuffer[0]:0x04,ReadBuffer[1]:0x05,ReadBuffer[2]:0x03, "
                       L"ReadBuffer[3]:0x02,ReadBuffer[3]:0x02\n"),
              std::wstring::npos);
}

// The configuration program saved an edit and asked for the apply, which has not loaded
// the files yet (another apply runs, or it is about to): whatever the service saves
// meanwhile writes only its own fields over the files as they are now, and its block
// takes the result. A profile selection saves nothing at all.
TEST_F(ShellTest, AnEditSavedByTheConfigurationProgramSurvivesEveryServiceSave) {
    using Step = void (*)(ShellTest&);
    struct Case {
        const char* name;
        // The plug case uses this to make the keyboard absent after the apply, so its action is a
        // genuine plug-in.
        Step before; // after the service's last load, before the edit
        Step act;
        bool saves;
        int current; // the service's own fields in the files afterwards
        int plugIn;
        int effectOfProfile0;
    } cases[] = {
        {"profile key", nullptr,
         [](ShellTest& t) {
             const uint8_t report[4] = {0x04, 0x05, 0x03, 0x02};
             t.shell.OnInputReport(report, 8);
         },
         true, 2, 1, 1},
        {"effect key", nullptr,
         [](ShellTest& t) {
             const uint8_t report[4] = {0x04, 0x06, 0x03, 0x02};
             t.shell.OnInputReport(report, 8);
         },
         true, 0, 1, 5},
        {"plug", [](ShellTest& t) { t.shell.RefreshDevicePresence(false, true); },
         [](ShellTest& t) {
             t.device.currentProfile = 3;
             t.shell.RefreshDevicePresence(true, true);
         },
         true, 3, 1, 1},
        {"unplug", nullptr, [](ShellTest& t) { t.shell.RefreshDevicePresence(false, true); }, true, 0, 0, 1},
        {"foreground switch", nullptr,
         [](ShellTest& t) {
             t.probe.SetForeground(40);
             t.shell.CheckForegroundProfiles();
         },
         true, 2, 1, 1},
        {"select profile", nullptr, [](ShellTest& t) { t.shell.OnConfigMessage(2, 1); }, false, 0, 1, 1},
    };
    StartPresent();
    probe.paths[40] = L"C:\\Games\\Game.exe";
    probe.paths[41] = L"C:\\Windows\\notepad.exe";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.files.CurrentProfile = 0;
        store.files.tail.KeyboardPlugIn = 1;
        store.files.profiles[0].LtEffectType = 1;
        SetFieldText(store.files.profiles[1].ProFileName, L"Before");
        SetFieldText(store.files.profiles[2].GameFile, L"C:\\Games\\Game.exe");
        // Notepad is in the foreground during setup, so only the foreground case's switch to the
        // linked program can change the profile.
        probe.SetForeground(41);
        device.currentProfile = 0;
        // The unplug case leaves the keyboard absent; the next case needs it back before its
        // apply.
        RefreshIfAbsent();
        Apply();
        if (c.before)
            c.before(*this);
        log.Take();
        const int savesBefore = store.saves;

        SetFieldText(store.files.profiles[1].ProFileName, L"Edited");
        store.files.profiles[0].iRGBRed = 77; // the profile whose effect the effect key changes
        store.files.profiles[3].PollingRate = 2;
        c.act(*this);

        // Every case except selection saves exactly once; selection saves nothing.
        EXPECT_EQ(store.saves - savesBefore, c.saves ? 1 : 0);
        EXPECT_EQ(FieldText(store.files.profiles[1].ProFileName), L"Edited");
        EXPECT_EQ(store.files.profiles[0].iRGBRed, 77);
        EXPECT_EQ(store.files.profiles[3].PollingRate, 2);
        EXPECT_EQ(store.files.CurrentProfile, c.current);
        EXPECT_EQ(store.files.tail.KeyboardPlugIn, c.plugIn);
        EXPECT_EQ(store.files.profiles[0].LtEffectType, c.effectOfProfile0);
        if (c.saves) {
            const SettingsBlock block = shell.BlockSnapshot();
            // After a save the block is byte-for-byte the merged files, the edit included.
            EXPECT_EQ(std::memcmp(&block, &store.files, sizeof block), 0)
                << "the block holds what the files hold";
        }
    }
}

TEST_F(ShellTest, EffectKeyChangesTheActiveProfilesEffect) {
    StartPresent();
    store.files.CurrentProfile = 3;
    Apply();
    log.Take();
    const uint8_t report[4] = {0x04, 0x06, 0x03, 0x01};
    // Effect key with last byte 1 on active profile 3 sets that profile's effect to 2.
    shell.OnInputReport(report, 8);
    EXPECT_EQ(store.files.profiles[3].LtEffectType, 2);
}

TEST_F(ShellTest, LinkedProgramInForegroundSwitchesSavesAndTellsConfigurationProgram) {
    StartPresent();
    Link(2, L"C:\\Games\\Game.exe");
    probe.paths[40] = L"C:\\Games\\Game.exe";
    probe.SetForeground(40);
    shell.CheckForegroundProfiles();
    EXPECT_EQ(log.Take(), (Lines{"cmd 0102000000000000", "cmd 1100010200000000", "save current=2 plugin=1",
                                 "post 2,20"}));
    // The same program still in the foreground causes no second switch and no log line.
    shell.CheckForegroundProfiles();
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ShellTest, ProgramInBackgroundDoesNotSwitch) {
    StartPresent();
    Link(2, L"C:\\Games\\Game.exe");
    probe.paths[40] = L"C:\\Games\\Game.exe";
    probe.paths[41] = L"C:\\Windows\\notepad.exe";
    probe.SetForeground(41);
    shell.CheckForegroundProfiles();
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ShellTest, PathDifferingOnlyInCaseMatches) {
    StartPresent();
    // The linked path differs from the process path only in letter case, and profile 1 is still
    // selected.
    Link(1, L"c:\\games\\GAME.EXE");
    probe.paths[40] = L"C:\\Games\\Game.exe";
    probe.SetForeground(40);
    shell.CheckForegroundProfiles();
    EXPECT_EQ(log.Take().front(), "cmd 0101000000000000");
}

// Two profiles linking one program (possible through import): the first wins, the
// check stops there, and the next checks leave it be.
TEST_F(ShellTest, TwoProfilesLinkingOneProgramSwitchOnceToTheFirst) {
    StartPresent();
    Link(1, L"C:\\Games\\Game.exe");
    Link(3, L"C:\\Games\\Game.exe");
    probe.paths[40] = L"C:\\Games\\Game.exe";
    probe.SetForeground(40);
    shell.CheckForegroundProfiles();
    EXPECT_EQ(log.Take(), (Lines{"cmd 0101000000000000", "cmd 1100010200000000", "save current=1 plugin=1",
                                 "post 1,20"}));
    for (int check = 0; check < 3; ++check) {
        shell.CheckForegroundProfiles();
        EXPECT_TRUE(log.Take().empty());
    }
    // The user picks the other linking profile while the program is in the foreground: it stays.
    shell.OnConfigMessage(2, 3);
    log.Take();
    shell.CheckForegroundProfiles();
    EXPECT_TRUE(log.Take().empty());
    // The process image path was asked for once across all five checks, so a foreground window
    // already handled is not examined again.
    EXPECT_EQ(probe.queries, 1);
}

TEST_F(ShellTest, NoSwitchingAndNoProcessExaminedWhileKeyboardAbsent) {
    StartPresent();
    Link(2, L"C:\\Games\\Game.exe");
    probe.paths[40] = L"C:\\Games\\Game.exe";
    probe.SetForeground(40);
    device.present = false;
    shell.OnDeviceRemoval(L"x");
    log.Take();
    shell.CheckForegroundProfiles();
    EXPECT_TRUE(log.Take().empty());
    // While the keyboard is absent the shell does not even ask for the foreground window.
    EXPECT_EQ(probe.windowCalls, 0);
}

TEST_F(ShellTest, ForegroundSwitchingPossibleOnlyWithALinkedInactiveProfileAndTheKeyboard) {
    StartPresent();
    // With no linked profile there is nothing to switch to.
    EXPECT_FALSE(shell.ForegroundSwitchingPossible());
    Link(0, L"C:\\Games\\Game.exe");
    EXPECT_FALSE(shell.ForegroundSwitchingPossible()); // profile 0 is the active one
    Link(2, L"C:\\Games\\Other.exe");
    EXPECT_TRUE(shell.ForegroundSwitchingPossible());
    device.present = false;
    shell.OnDeviceRemoval(L"x");
    EXPECT_FALSE(shell.ForegroundSwitchingPossible());
}

TEST_F(ShellTest, NoLinkedProgramMeansNoProcessExamined) {
    StartPresent();
    probe.SetForeground(40);
    shell.CheckForegroundProfiles();
    // With no program linked, the check never asks for the foreground window.
    EXPECT_EQ(probe.windowCalls, 0);
}

TEST_F(ShellTest, MenuCommands) {
    StartPresent();
    shell.OpenConfigurationProgram();
    // The configuration program is already open, so nothing is launched.
    EXPECT_TRUE(log.Take().empty());
    config.exists = false;
    shell.OpenConfigurationProgram();
    EXPECT_EQ(log.Take(), (Lines{"launch"}));
    config.exists = true;
    shell.OnExitCommand();
    // Exit hides the icon and tells the configuration program to quit.
    EXPECT_EQ(log.Take(), (Lines{"tray remove", "quit"}));
}

} // namespace
