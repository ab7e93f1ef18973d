/*
 * Tests the apply that writes every saved setting to a simulated keyboard, and the reduced apply
 * that sends only the groups a GroupCache does not already record as held. The Apply fixture loads
 * a settings block through the load callback, runs ApplyAllSettings on a virtual clock, and then
 * rebuilds every expected buffer with the same builders to compare with the keyboard's state byte
 * for byte. Journal lines are the order and timing checks. Reduced-apply tests share one cache and
 * one ApplyJob across several WriteSettings calls, so what one call records changes what the next
 * one sends.
 */
#include "service/apply.h"

#include "golden.h"
#include "service/key_matrix.h"
#include "service/lighting.h"
#include "service/macro_body.h"
#include "service/testing/apply_edits.h"
#include "service/testing/sim_transport.h"
#include "settings/factory_defaults.h"
#include "settings/key_tables.h"
#include "settings/settings_files.h"
#include "settings/testing/temp_settings_folder.h"
#include "settings/testing/diag_capture.h"
#include "settings/text_utf16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

struct Apply {
    // The block the load callback copies into the apply's settings; a test edits it before Run,
    // and ExpectKeyboardMatchesSettings reads it back as the expected state.
    std::unique_ptr<SettingsBlock> files = std::make_unique<SettingsBlock>(); // what LoadSettings yields
    VirtualClock clock;
    // The keyboard stamps each journal line with this clock's time, so the "@N" at the end of a
    // journal line is a virtual time in milliseconds.
    SimKeyboard keyboard{[this] { return clock.NowMs(); }};
    SimTransport device{keyboard};
    DiagCapture diag;
    int loads = 0;
    int done = 0;
    size_t reportsAtDone = 0;

    // Starts every test from factory defaults, so a test only sets what it means to change.
    Apply() { ResetAllProfiles(*files); }
    void Run() {
        // The load callback fails the test if any report came before it, so loading must happen
        // before the first write. The done callback saves the journal size so a test can check
        // that done came after the last report.
        ApplyAllSettings(
            device, clock,
            [this](SettingsBlock& settings) {
                ++loads;
                EXPECT_TRUE(keyboard.Journal().empty()) << "loaded before the first report";
                settings = *files;
            },
            [this] {
                ++done;
                reportsAtDone = keyboard.Journal().size();
            });
    }
    // The keyboard holds what the settings describe.
    void ExpectKeyboardMatchesSettings() {
        const SettingsBlock& s = *files;
        const SimKeyboardState& k = keyboard.State();
        // Out-of-range CurrentProfile values map to profile 0 here, as the
        // CurrentProfileOutsideTheBlock test expects.
        const int a = ActiveProfileIndex(s.CurrentProfile);
        EXPECT_EQ(k.pollingRate, static_cast<uint8_t>(s.profiles[a].PollingRate));
        EXPECT_EQ(k.responseTime, static_cast<uint8_t>(s.profiles[a].iResponTime));
        EXPECT_EQ(k.activeProfile, a);
        // Rebuilds the matrix and every profile's definitions with the apply's own builders, so
        // the compare checks what reached the keyboard, not the builders.
        auto build = std::make_unique<KeyMatrixBuild>();
        BuildKeyMatrix(s, *build);
        for (int p = 0; p < kProfileCount; ++p)
            BuildDefinitions(s, p, *build);
        EXPECT_EQ(0, std::memcmp(k.keyMatrix, build->KeyMatrixBuffer, sizeof k.keyMatrix));
        for (int p = 0; p < kProfileCount; ++p) {
            // Definitions and macro bodies are compared over their first 128 bytes for each
            // profile and slot.
            EXPECT_EQ(0, std::memcmp(k.definitions[p], build->DefKMBuffer[p], 128)) << p;
            for (int slot = 0; slot < kMacroKeyCount; ++slot) {
                uint8_t body[kMacroBodyBytes];
                EncodeMacroKey(s, p, slot, body);
                EXPECT_EQ(0, std::memcmp(k.macroBodies[p][slot], body, 128)) << p << "." << slot;
            }
            uint8_t command[kCommandSize];
            // A false result means the profile has no effect, and the keyboard must then hold no
            // effect for it. Otherwise bytes 3, 4 and 5 of the command must match the stored code,
            // speed and colour.
            bool valid = BuildLightEffectCommand(s.profiles[p], static_cast<uint8_t>(p), command);
            EXPECT_EQ(k.effects[p].set, valid) << p;
            if (valid) {
                EXPECT_EQ(k.effects[p].code, command[3]);
                EXPECT_EQ(k.effects[p].speed, command[4]);
                EXPECT_EQ(k.effects[p].colour, command[5]);
            }
        }
        uint8_t colours[kStageColorBytes];
        BuildStageColors(s, colours);
        EXPECT_EQ(0, std::memcmp(k.stageColors, colours, sizeof colours));
    }
};

} // namespace

TEST(ApplyAllSettings, FactoryDefaults) {
    Apply a;
    a.Run();
    EXPECT_EQ(a.loads, 1);
    EXPECT_EQ(a.done, 1);
    EXPECT_EQ(a.keyboard.Journal().size(), 103u);
    EXPECT_EQ(a.reportsAtDone, 103u) << "told when the last command has been sent";
    EXPECT_EQ(a.clock.NowMs(), 5400u);
    ExpectNoProtocolErrors(a.keyboard);
    EXPECT_TRUE(MatchesGolden("apply_factory.txt", a.keyboard));
    a.ExpectKeyboardMatchesSettings();
    EXPECT_EQ(0, std::memcmp(a.keyboard.State().keyMatrix, DefaultKeyMatrix, kKeyMatrixBytes));
}

TEST(ApplyAllSettings, CurrentProfile2ForPerformanceAndTheFinalCommand) {
    Apply a;
    a.files->CurrentProfile = 2;
    a.files->profiles[2].PollingRate = 0x104;
    a.files->profiles[2].iResponTime = 5;
    a.Run();
    const std::vector<std::string>& j = a.keyboard.Journal();
    EXPECT_EQ(j.front(), "F 0011000405000000B0 @0") << "performance first";
    EXPECT_EQ(j.back(), "F 0001020000000000A9 @5300") << "active profile last, 100 ms before the end";
    a.ExpectKeyboardMatchesSettings();
}

TEST(ApplyAllSettings, CurrentProfileOutsideTheBlockCountsAsProfile0) {
    // Values below, just above, far above and at the top of the int32 range must all give the same
    // first and last reports as profile 0.
    for (int32_t current : {-1, 4, 7, -100, 0x7FFFFFFF}) {
        Apply a;
        a.files->CurrentProfile = current;
        a.files->profiles[0].PollingRate = 3;
        a.Run();
        const std::vector<std::string>& j = a.keyboard.Journal();
        EXPECT_EQ(j.front(), "F 0011000302000000BC @0") << current;
        EXPECT_EQ(j.back(), "F 0001000000000000AB @5300") << current;
        ExpectNoProtocolErrors(a.keyboard);
    }
}

TEST(ApplyAllSettings, RemapsMacrosAndLightingReachTheKeyboard) {
    Apply a;
    SettingsBlock& s = *a.files;
    s.CurrentProfile = 1;
    // Remaps in three profiles, a two-event macro with a repeat count, modifier bits, a pulsing
    // effect and one profile with effect type 0, so every kind of group differs from the factory
    // golden.
    s.profiles[1].standardkey[44] = 0xE0;
    s.profiles[0].standardkey[44] = 0x29;
    s.profiles[3].standardkey[12] = 0x04;
    MacroKeyInfo& recorded = s.profiles[2].MacroKeyInfo[4];
    recorded.AssignType = kAssignMacro;
    recorded.RepeatCount = 2;
    recorded.EventCount = 2;
    recorded.Events[0] = {0x04, 1, 65535};
    recorded.Events[1] = {0x04, 2, 20};
    s.profiles[1].MacroKeyInfo[1].ModifierBits = 0x03;
    s.profiles[3].LtEffectType = 4;
    s.profiles[3].iLtPulsation = 3;
    s.profiles[2].LtEffectType = 0;
    a.Run();
    EXPECT_EQ(a.keyboard.Journal().size(), 102u) << "profile 2 has no effect command";
    EXPECT_EQ(a.clock.NowMs(), 5400u);
    ExpectNoProtocolErrors(a.keyboard);
    EXPECT_TRUE(MatchesGolden("apply_edited.txt", a.keyboard));
    a.ExpectKeyboardMatchesSettings();
}

TEST(ApplyAllSettings, WithoutAKeyboardEverythingFailsAndTheProgramIsStillTold) {
    Apply a;
    // With the keyboard unplugged, every SimTransport write returns false. The apply still runs to
    // the end and takes all its pauses, so the clock reaches the same 5400 ms.
    a.keyboard.Unplug();
    a.Run();
    EXPECT_EQ(a.done, 1);
    EXPECT_EQ(a.clock.NowMs(), 5400u);
    // Each failed write leaves one diagnostic line, so these counts are the number of writes of
    // each kind the apply attempts.
    EXPECT_EQ(a.diag.Count(L"keymatrix HidD_SetFeature 失败\r\n"), 5);
    EXPECT_EQ(a.diag.Count(L"keymatrix WriteFile 写文件失败\r\n"), 18);
    EXPECT_EQ(a.diag.Count(L"SetTKeyMacro2KB HidD_SetFeature 失败\r\n"), 24);
    EXPECT_EQ(a.diag.Count(L"SetTKeyMacro2KB WriteFile 写文件失败\r\n"), 48);
    EXPECT_EQ(a.diag.Count(L"SetMasterRGBLED10StageColor WriteFile 写文件失败\r\n"), 1);
}

TEST(ApplyAllSettings, PausesFollowTheSequence) {
    Apply a;
    a.Run();
    // 10 matrix chunks, 4 x (2 chunks + 1), 24 x (2 chunks + 1), 1 + colours, 4 effects, final.
    EXPECT_EQ(a.clock.PauseCount(), 10 + 12 + 72 + 2 + 4 + 1);
}

namespace {
// Writes fail the test when the service's lock is held: the pauses must not block the reader.
class LockCheckingTransport : public SimTransport {
public:
    // Wraps SimTransport to test the lock on each write. Feature reads are not overridden.
    LockCheckingTransport(SimKeyboard& keyboard, std::mutex& lock) : SimTransport(keyboard), lock_(lock) {}
    bool FeatureWrite(const uint8_t* report, size_t length) override {
        Check();
        return SimTransport::FeatureWrite(report, length);
    }
    bool OutputWrite(const uint8_t* report, size_t length) override {
        Check();
        return SimTransport::OutputWrite(report, length);
    }

private:
    void Check() {
        // If try_lock succeeds, nobody held the lock during this write, and it is released at
        // once.
        if (lock_.try_lock())
            lock_.unlock();
        else
            ADD_FAILURE() << "lock held while writing";
    }
    std::mutex& lock_;
};
} // namespace

TEST(ApplyAllSettings, ReadsConfigIniAndTheProfileFilesUnderTheServicesLock) {
    TempSettingsFolder folder;
    DiagCapture diag;
    auto saved = std::make_unique<SettingsBlock>();
    // The saved block differs from the defaults in profile, polling rate and response time, so the
    // first and last reports show the block was read from disk.
    ResetAllProfiles(*saved);
    saved->CurrentProfile = 2;
    saved->profiles[2].PollingRate = 4;
    saved->profiles[2].iResponTime = 5;
    // The settings folder and its config subfolder must exist before SaveSettings, which returns 1
    // when it has written the files.
    ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder()));
    ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder() + L"config"));
    ASSERT_EQ(SaveSettings(*saved), 1);

    auto serviceBlock = std::make_unique<SettingsBlock>();
    std::mutex lock;
    VirtualClock clock;
    SimKeyboard keyboard([&] { return clock.NowMs(); });
    LockCheckingTransport device(keyboard, lock);
    bool told = false;
    // LoadSettingsUnderLock both fills serviceBlock and holds the same mutex that
    // LockCheckingTransport tests, so a write made while loading would add a failure.
    ApplyAllSettings(device, clock, LoadSettingsUnderLock(*serviceBlock, lock), [&] { told = true; });
    EXPECT_TRUE(told);
    EXPECT_EQ(serviceBlock->CurrentProfile, 2) << "the service's block keeps what was loaded";
    EXPECT_EQ(serviceBlock->profiles[2].PollingRate, 4);
    const std::vector<std::string>& j = keyboard.Journal();
    ASSERT_EQ(j.size(), 103u);
    EXPECT_EQ(j.front(), "F 0011000405000000B0 @0");
    EXPECT_EQ(j.back(), "F 0001020000000000A9 @5300");
    ExpectNoProtocolErrors(keyboard);
}

// ---- applies that send only what the keyboard lacks ------------------------------

namespace {

// The command byte of every feature report in the journal, in order.
std::vector<uint8_t> Commands(const SimKeyboard& keyboard) {
    // Keeps only lines that start with "F 00" (rfind at position 0 is a starts-with test) and
    // parses the two hex digits after that prefix. For example, "F 00AB…" gives 0xAB.
    std::vector<uint8_t> commands;
    for (const std::string& line : keyboard.Journal())
        if (line.rfind("F 00", 0) == 0)
            commands.push_back(static_cast<uint8_t>(std::stoi(line.substr(4, 2), nullptr, 16)));
    return commands;
}

} // namespace

// A full apply of A, then the reduced apply of B, leaves the keyboard holding exactly what
// a fresh keyboard holds after one full apply of B; the reduced apply sends only the
// groups that changed (with the units they belong to) and the closing profile command.
TEST(ReducedApply, SendsWhatChangedAndLeavesTheKeyboardAsAFullApplyDoes) {
    // Each edit carries a name, a change to apply to a copy of the base block, the commands the
    // reduced apply should send, and the pause time it should take.
    for (const ApplyEdit& edit : ApplyEdits()) {
        SCOPED_TRACE(edit.name);
        auto a = ApplyEditBase();
        auto b = std::make_unique<SettingsBlock>(*a);
        edit.apply(*b);

        VirtualClock clock;
        SimKeyboard keyboard([&] { return clock.NowMs(); });
        SimTransport device(keyboard);
        GroupCache cache;
        ApplyJob job;
        job.cache = &cache;
        // The first write, with the job's default fullness, records A's groups in the cache. The
        // journal is then cleared so that Commands sees only the reduced apply.
        ASSERT_TRUE(WriteSettings(device, clock, *a, job).allWritten);
        keyboard.ClearJournal();
        // The clock difference from this point is the time spent in the reduced apply's pauses.
        const uint64_t before = clock.NowMs();
        job.full = false;
        ApplyOutcome outcome = WriteSettings(device, clock, *b, job);
        EXPECT_TRUE(outcome.allWritten);
        EXPECT_EQ(Commands(keyboard), edit.commands);
        EXPECT_EQ(clock.NowMs() - before, edit.pausesMs);
        ExpectNoProtocolErrors(keyboard);

        // A fresh keyboard given only B with one full apply is the reference; both state
        // descriptions must be equal.
        SimKeyboard fresh;
        SimTransport freshDevice(fresh);
        VirtualClock freshClock;
        WriteAllSettings(freshDevice, freshClock, *b);
        EXPECT_EQ(keyboard.DescribeState(), fresh.DescribeState());

        // And once more: the keyboard now holds B, so only the closing command goes out.
        keyboard.ClearJournal();
        // The same settings again: every group is already recorded as held, so only the closing
        // 0x01 command goes out.
        WriteSettings(device, clock, *b, job);
        EXPECT_EQ(Commands(keyboard), std::vector<uint8_t>{0x01});
    }
}

// A one-colour change costs the lighting groups and the closing command, under 30 % of the
// full apply's 5.4 s of pauses.
TEST(ReducedApply, AColourChangeIsUnderAThirdOfTheFullApply) {
    const ApplyEdit& colour = ApplyEdits()[0];
    // Integer form of 30 %: pausesMs must be at most 1620 ms.
    EXPECT_LE(colour.pausesMs * 100, 5400u * 30);
}

// Whatever the service cannot be sure of is sent whole.
TEST(ReducedApply, AfterAFailedWriteOrWhatTheKeyboardChangedTheGroupsAreSentAgain) {
    auto a = ApplyEditBase();
    VirtualClock clock;
    SimKeyboard keyboard([&] { return clock.NowMs(); });
    SimTransport device(keyboard);
    GroupCache cache;
    ApplyJob job;
    job.cache = &cache;
    // The cache starts empty, so even a reduced apply has nothing it can skip and must send all
    // 103 reports.
    job.full = false;
    ASSERT_TRUE(WriteSettings(device, clock, *a, job).allWritten);
    EXPECT_EQ(keyboard.Journal().size(), 103u) << "nothing known yet: everything";

    keyboard.Unplug();
    // A write that fails leaves the cache unsure of its groups, so the next apply after Plug sends
    // everything again.
    EXPECT_FALSE(WriteSettings(device, clock, *a, job).allWritten) << "the closing command fails";
    keyboard.Plug();
    keyboard.ClearJournal();
    EXPECT_TRUE(WriteSettings(device, clock, *a, job).allWritten);
    EXPECT_EQ(keyboard.Journal().size(), 103u) << "after a failed write: everything";

    keyboard.ClearJournal();
    // Forgetting the lighting groups makes the next apply send only the lighting commands.
    cache.ForgetLighting(); // the keyboard's effect key
    WriteSettings(device, clock, *a, job);
    EXPECT_EQ(Commands(keyboard), kLightingCommands);

    keyboard.ClearJournal();
    // Forgetting performance makes the next apply send only the 0x11 command and the closing 0x01.
    cache.ForgetPerformance(); // the keyboard's profile key
    WriteSettings(device, clock, *a, job);
    EXPECT_EQ(Commands(keyboard), (std::vector<uint8_t>{0x11, 0x01}));

    keyboard.ClearJournal();
    // With full set, the cache is ignored and all 103 reports are sent.
    job.full = true; // the reset
    WriteSettings(device, clock, *a, job);
    EXPECT_EQ(keyboard.Journal().size(), 103u);
}

// The keyboard's effect key is pressed once, while the apply writes the lighting: what it
// wrote may not be what the keyboard now holds, so the lighting is not recorded as held.
// The groups written before stay recorded.
TEST(ReducedApply, AGroupForgottenDuringTheApplyStaysForgotten) {
    auto a = ApplyEditBase();
    VirtualClock clock;
    SimKeyboard keyboard;
    SimTransport keyboardDevice(keyboard);
    GroupCache cache;
    struct EffectKeyDuringLighting : HidTransport {
        HidTransport& inner;
        GroupCache& cache;
        int presses = 0;
        EffectKeyDuringLighting(HidTransport& i, GroupCache& c) : inner(i), cache(c) {}
        bool FeatureWrite(const uint8_t* report, size_t length) override {
            const bool ok = inner.FeatureWrite(report, length);
            // report[1] is the command byte. The length check keeps the read in range, and presses
            // limits the forgetting to the first lighting-effect write.
            if (presses == 0 && length > 1 && report[1] == kCmdLightEffect) {
                cache.ForgetLighting();
                ++presses;
            }
            return ok;
        }
        bool FeatureRead(uint8_t* report, size_t length) override {
            return inner.FeatureRead(report, length);
        }
        bool OutputWrite(const uint8_t* report, size_t length) override {
            return inner.OutputWrite(report, length);
        }
    } device(keyboardDevice, cache);
    ApplyJob job;
    job.cache = &cache;
    ASSERT_TRUE(WriteSettings(device, clock, *a, job).allWritten);
    ASSERT_EQ(device.presses, 1);
    // Groups written before the lighting stay recorded, while the colours and every profile's
    // effect are left unknown.
    EXPECT_TRUE(cache.Knows(apply_group::kPerformance));
    EXPECT_TRUE(cache.Knows(apply_group::kKeyMatrix));
    EXPECT_TRUE(cache.Knows(apply_group::Macro(3, 5)));
    EXPECT_FALSE(cache.Knows(apply_group::kColours)) << "forgotten after the apply took its snapshot";
    for (int p = 0; p < kProfileCount; ++p)
        EXPECT_FALSE(cache.Knows(apply_group::Effect(p))) << p;
}

// Stopped (the service ends), the apply finishes the group it is writing and starts no other.
TEST(ReducedApply, AStopEndsTheApplyBetweenGroups) {
    auto a = ApplyEditBase();
    VirtualClock clock;
    SimKeyboard keyboard;
    SimTransport device(keyboard);
    std::atomic<bool> stop{false};
    ApplyJob job;
    job.stop = &stop;
    int groups = 0;
    // betweenGroups runs after each group. The assignment sets stop only on the third call, so
    // exactly three groups are sent and the closing 0x01 is never reached.
    job.betweenGroups = [&] { stop = ++groups == 3; };
    ApplyOutcome outcome = WriteSettings(device, clock, *a, job);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.groupsSent, 3);
    EXPECT_EQ(Commands(keyboard), (std::vector<uint8_t>{0x11, 0x0C, 0x0D, 0x0D, 0x0D, 0x0D, 0x10}));
    ExpectNoProtocolErrors(keyboard);
}
