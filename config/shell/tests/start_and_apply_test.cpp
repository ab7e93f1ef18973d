/*
 * Tests the configuration program's start and apply steps. They cover which profile it starts on,
 * whether the shared view or the settings files supply the starting block, how a saved copy is
 * blanked, and how FinishStart makes the working copy match the saved one. They also cover how
 * PrepareApply and SaveWorkingCopy write edits to a temporary settings folder and only then pass
 * the saved block to the callback.
 */
#include "config/shell/change_flags.h"
#include "config/shell/config_messages.h"
#include "config/shell/start_and_apply.h"
#include "settings/settings_files.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/temp_settings_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

// Stored indexes 0 to 3 pass through unchanged; anything else, including -1, 4 and both int
// extremes, falls back to profile 0.
TEST(Start, ProfileIndexFromOutsideIsUsedOnlyWhenItExists) {
    const struct {
        int32_t stored;
        int used;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {-1, 0}, {4, 0}, {100, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(StartProfileIndex(c.stored), c.used) << c.stored;
    }
}

// The view is chosen only when it is mapped, at least sizeof(SettingsBlock) bytes long, and the
// mutex wait returned Acquired; one byte short, or any other wait result, falls back to the
// settings files.
TEST(Start, TheSharedViewIsReadOnlyWhenWholeAndLocked) {
    const uint64_t block = sizeof(SettingsBlock);
    const struct {
        bool mapped;
        uint64_t size;
        MutexWait wait;
        StartSource source;
    } cases[] = {
        {true, block, MutexWait::Acquired, StartSource::SharedView},
        {true, 1u << 20, MutexWait::Acquired, StartSource::SharedView},
        {true, block - 1, MutexWait::Acquired, StartSource::SettingsFiles},
        {true, 4096, MutexWait::Acquired, StartSource::SettingsFiles},
        {true, 0, MutexWait::Acquired, StartSource::SettingsFiles},
        {false, block, MutexWait::Acquired, StartSource::SettingsFiles},
        {true, block, MutexWait::Abandoned, StartSource::SettingsFiles},
        {true, block, MutexWait::TimedOut, StartSource::SettingsFiles},
        {true, block, MutexWait::Failed, StartSource::SettingsFiles},
        {true, block, MutexWait::NoMutex, StartSource::SettingsFiles},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseStartSource(c.mapped, c.size, c.wait), c.source) << c.size << " " << int(c.wait);
        // ViewUsable must agree with ChooseStartSource in every case.
        EXPECT_EQ(ViewUsable(c.mapped, c.size, c.wait), c.source == StartSource::SharedView);
    }
}

TEST(Start, EmptySavedCopy) {
    auto block = MakeZeroBlock();
    // Filling with 0xAB shows which bytes MakeEmptySavedCopy leaves untouched.
    std::memset(block.get(), 0xAB, sizeof *block);
    MakeEmptySavedCopy(*block);
    EXPECT_EQ(block->CurrentProfile, -1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.get());
    // Every byte from offset 4 up to 748 bytes past the start of tail must be zeroed, and every
    // byte after that keeps the fill.
    const size_t kept = offsetof(SettingsBlock, tail) + 748;
    for (size_t i = 4; i < kept; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    for (size_t i = kept; i < sizeof *block; ++i) {
        ASSERT_EQ(bytes[i], 0xAB) << i;
    }
}

// Per the table, FinishStart returns true only where KeyboardPlugIn is 0, and a current profile of
// -1 or 7 becomes 0.
TEST(Start, FinishStart) {
    const struct {
        int32_t current;
        int32_t plugIn;
        StartSource source;
        int startProfile;
        bool closes;
    } cases[] = {
        {2, 1, StartSource::SettingsFiles, 2, false},  {-1, 1, StartSource::SettingsFiles, 0, false},
        {7, 1, StartSource::SharedView, 0, false},     {1, 0, StartSource::SettingsFiles, 1, true},
        {1, -1, StartSource::SettingsFiles, 1, false}, {1, 0, StartSource::SharedView, 1, true},
    };
    for (const auto& c : cases) {
        auto saved = MakeSampleBlock(1);
        auto working = MakeZeroBlock();
        saved->CurrentProfile = c.current;
        saved->tail.KeyboardPlugIn = c.plugIn;
        // Every change flag is set first so the test can see which ones FinishStart clears;
        // HddKeyboardChanged is expected to stay 1 from either source.
        SetAllChangeFlags(*saved);
        saved->tail.HddKeyboardChanged = 1;
        EXPECT_EQ(FinishStart(*saved, *working, c.source), c.closes) << c.current << "/" << c.plugIn;
        EXPECT_EQ(saved->CurrentProfile, c.startProfile);
        EXPECT_EQ(std::memcmp(saved.get(), working.get(), sizeof *saved), 0) << "working copy = saved copy";
        const bool fromView = c.source == StartSource::SharedView;
        // Flags from the settings files survive, while flags from the shared view are cleared.
        EXPECT_EQ(working->tail.MacroChanged[0][0], fromView ? 0 : 1) << "the view's flags are cleared";
        EXPECT_EQ(working->tail.HddKeyboardChanged, 1);
    }
}

// Each Apply test gets its own temporary settings folder, so saves never touch real settings.
class Apply : public ::testing::Test {
protected:
    TempSettingsFolder folder;
};

TEST_F(Apply, SaveCreatesTheFoldersAndMakesBothCopiesEqual) {
    auto saved = MakeSampleBlock(1);
    auto working = MakeSampleBlock(1);
    working->profiles[1].iRGBGreen = 77;
    working->profiles[2].standardkey[4] = 0x04;
    // Profile 2's key was edited, so kWaitApply recomputes the flags and marks
    // KeyMatrixChanged[2].
    PrepareApply(*working, *saved, kWaitApply);
    EXPECT_EQ(working->tail.KeyMatrixChanged[2], 1);
    int seen = 0;
    // The callback must run after the profile file exists and must receive the flags that
    // PrepareApply computed.
    const auto whenSaved = [&](const SettingsBlock& b) {
        ++seen;
        EXPECT_TRUE(folder.Exists(L"config\\Default3.gkp")) << "seen only once the files hold it";
        EXPECT_EQ(b.tail.KeyMatrixChanged[2], 1) << "with the flags the apply computed";
        EXPECT_EQ(b.profiles[1].iRGBGreen, 77);
    };
    ASSERT_TRUE(SaveWorkingCopy(*working, *saved, whenSaved)) << "the service never ran: no settings folder";
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(folder.Exists(L"Config.ini"));
    EXPECT_TRUE(folder.Exists(L"config\\Default3.gkp"));
    EXPECT_EQ(std::memcmp(working.get(), saved.get(), sizeof *saved), 0);
    // A successful save copies the working block into the saved one and clears the computed flags.
    EXPECT_EQ(working->tail.KeyMatrixChanged[2], 0);
    auto loaded = MakeZeroBlock();
    LoadSettings(*loaded);
    EXPECT_EQ(loaded->profiles[1].iRGBGreen, 77);
    EXPECT_EQ(loaded->profiles[2].standardkey[4], 0x04);
}

TEST_F(Apply, AFailedSaveKeepsTheEditsUnsaved) {
    auto saved = MakeSampleBlock(1);
    auto working = MakeSampleBlock(1);
    working->profiles[2].iRGBBlue = 12;
    PrepareApply(*working, *saved, kWaitApply);
    // Writes to profile 2's file fail, so the save as a whole must fail.
    folder.Files().FailWritesContaining(L"Default2");
    bool seen = false;
    EXPECT_FALSE(SaveWorkingCopy(*working, *saved, [&](const SettingsBlock&) { seen = true; }));
    EXPECT_FALSE(seen) << "nothing else (the shared view) takes edits the files lack";
    EXPECT_EQ(saved->profiles[2].iRGBBlue, MakeSampleBlock(1)->profiles[2].iRGBBlue)
        << "saved copy unchanged";
    EXPECT_EQ(working->profiles[2].iRGBBlue, 12);
    folder.Files().FailWritesContaining(L"");
    // Once writes succeed again, the same unsaved edits go through on the next call.
    EXPECT_TRUE(SaveWorkingCopy(*working, *saved, [&](const SettingsBlock&) { seen = true; }))
        << "the next apply saves the edits";
    EXPECT_TRUE(seen);
    EXPECT_EQ(saved->profiles[2].iRGBBlue, 12);
}

TEST_F(Apply, AfterAResetAndItsApplyOnlyHddKeyboardChangedMayStaySet) {
    auto saved = MakeSampleBlock(1);
    auto working = MakeSampleBlock(1);
    working->tail.HddKeyboardChanged = 1;
    ResetWorkingCopy(*working);
    // With kWaitResetAndApply the reset's flags are kept rather than recomputed, so MacroChanged
    // and ReservedFlags stay 1.
    PrepareApply(*working, *saved, kWaitResetAndApply);
    EXPECT_EQ(working->tail.MacroChanged[0][0], 1) << "a reset's flags are not recomputed";
    EXPECT_EQ(working->tail.ReservedFlags[0], 1);
    ASSERT_TRUE(SaveWorkingCopy(*working, *saved));
    // After the save, the tail must be all zero except HddKeyboardChanged and KeyboardPlugIn.
    ChangeFlags expected;
    std::memset(&expected, 0, sizeof expected);
    expected.HddKeyboardChanged = 1;
    expected.KeyboardPlugIn = working->tail.KeyboardPlugIn;
    EXPECT_EQ(std::memcmp(&working->tail, &expected, sizeof expected), 0);
}

} // namespace
