// The lock both programs take around the settings files.
#include "settings/settings_lock.h"

#include "settings/factory_defaults.h"
#include "settings/file_system.h"
#include "settings/settings_files.h"
#include "settings/testing/diag_capture.h"
#include "settings/testing/fake_settings_lock.h"
#include "settings/testing/temp_settings_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

struct LockedFiles : ::testing::Test {
    TempSettingsFolder folder;
    std::unique_ptr<SettingsBlock> block = std::make_unique<SettingsBlock>();
    void SetUp() override {
        ResetAllProfiles(*block);
        block->CurrentProfile = 0;
        ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder()));
        ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder() + L"config"));
    }
};

} // namespace

TEST_F(LockedFiles, EveryLoadAndSaveHoldsTheLockWithATimeLimit) {
    struct Case {
        const char* name;
        std::function<void(SettingsBlock&)> run;
    } cases[] = {
        {"SaveSettings", [](SettingsBlock& b) { SaveSettings(b); }},
        {"LoadSettings", [](SettingsBlock& b) { LoadSettings(b); }},
        {"InitSetting", [](SettingsBlock& b) { InitSetting(b); }},
        {"RecordExportName", [](SettingsBlock&) { RecordExportName(1, L"C:\\\\p.gkp"); }},
        {"UpdateSettings", [](SettingsBlock& b) { UpdateSettings(b, [](SettingsBlock&) {}); }},
    };
    for (const Case& c : cases) {
        FakeSettingsLock lock;
        c.run(*block);
        EXPECT_GE(lock.acquired.load(), 1) << c.name;
        EXPECT_EQ(lock.released.load(), lock.acquired.load()) << c.name << ": every hold let go";
        EXPECT_EQ(lock.lastTimeoutMs.load(), kSettingsLockWaitMs) << c.name;
    }
}

// The other program holds the lock and never lets go: the wait ends, the save is done
// anyway (losing the user's change would be worse), and the diagnostic says so.
TEST_F(LockedFiles, AHolderThatNeverLetsGoDoesNotCostTheSave) {
    FakeSettingsLock lock;
    lock.refuse = true;
    DiagCapture diag;
    block->CurrentProfile = 3;
    EXPECT_EQ(SaveSettings(*block), 1);
    EXPECT_TRUE(diag.Contains(L"Settings lock not free after 5000 ms: going on without it\n"));
    EXPECT_EQ(lock.released.load(), 0);
    lock.refuse = false;
    auto loaded = std::make_unique<SettingsBlock>();
    LoadSettings(*loaded);
    EXPECT_EQ(loaded->CurrentProfile, 3);
}

// Two writers each read, change and write back: one as the service saves (UpdateSettings),
// one under a hold of its own around LoadSettings and SaveSettings (which take the lock
// again). No update is lost.
TEST_F(LockedFiles, ReadChangeWriteUnderOneHoldLosesNoUpdate) {
    SetSettingsLock(nullptr);
    ASSERT_EQ(SaveSettings(*block), 1);
    constexpr int kRounds = 40;
    std::thread other([] {
        auto b = std::make_unique<SettingsBlock>();
        for (int i = 0; i < kRounds; ++i)
            UpdateSettings(*b, [](SettingsBlock& files) { ++files.CurrentProfile; });
    });
    auto b = std::make_unique<SettingsBlock>();
    for (int i = 0; i < kRounds; ++i) {
        SettingsLockHold hold;
        ASSERT_TRUE(hold.Held());
        LoadSettings(*b);
        ++b->CurrentProfile;
        SaveSettings(*b);
    }
    other.join();
    LoadSettings(*block);
    EXPECT_EQ(block->CurrentProfile, 2 * kRounds);
}

TEST(SettingsLockHold, TheInProcessLockTimesOutForAnotherThreadAndNotForItsHolder) {
    SetSettingsLock(nullptr);
    SettingsLockHold outer;
    ASSERT_TRUE(outer.Held());
    SettingsLockHold inner(0);
    EXPECT_TRUE(inner.Held()) << "the holder takes it again";
    bool otherHeld = true;
    std::thread other([&] {
        DiagCapture diag;
        SettingsLockHold attempt(0);
        otherHeld = attempt.Held();
    });
    other.join();
    EXPECT_FALSE(otherHeld);
}
