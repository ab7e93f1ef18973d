/*
 * Tests the temporary files a save writes beside its target, named
 * "<target>.<writer>-<count>.tmp", and their removal at the service's start. TemporaryFileWriter
 * accepts only that exact form and reports the writer's process id, while TemporaryPathFor builds
 * such a path. The LeftTemporaryFiles fixture routes file access to a SimulatedDisk for the
 * duration of each test. The last test uses the real file system and the id of the test process.
 */
#include "settings/factory_defaults.h"
#include "settings/settings_files.h"
#include "settings/temporary_files.h"
#include "settings/testing/diag_capture.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/simulated_disk.h"
#include "settings/testing/temp_settings_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>

namespace {

// The writer must be a decimal that fits in 32 bits (4294967295 passes, 4294967296 fails). The
// count must be present, the suffix must be the lowercase ".tmp", and a target name must come
// before them.
TEST(TemporaryFiles, OnlyTheNamesASaveWritesCarryAWriter) {
    const struct {
        const wchar_t* name;
        bool temporary;
        uint32_t writer;
    } cases[] = {
        {L"Config.ini.4120-3.tmp", true, 4120},
        {L"Default0.gkp.1-1.tmp", true, 1},
        {L"sequence.dat.4294967295-12.tmp", true, 4294967295u},
        {L"a.b.c.77-1.tmp", true, 77},
        {L"Config.ini", false, 0},
        {L"Config.ini.tmp", false, 0},              // no writer
        {L"Config.ini.12-.tmp", false, 0},          // no count
        {L"Config.ini.-4.tmp", false, 0},           // no writer
        {L"Config.ini.1x2-4.tmp", false, 0},        // not a number
        {L"Config.ini.4294967296-1.tmp", false, 0}, // beyond 32 bits
        {L"Config.ini.12-4.tmp.bak", false, 0},
        {L"Config.ini.12-4.TMP", false, 0}, // never written so
        {L".12-4.tmp", false, 0},           // no target
        {L"12-4.tmp", false, 0},
        {L".tmp", false, 0},
        {L"", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t writer = 0;
        EXPECT_EQ(TemporaryFileWriter(c.name, &writer), c.temporary) << c.name;
        if (c.temporary) {
            EXPECT_EQ(writer, c.writer) << c.name;
        }
    }
    uint32_t writer = 0;
    // Only the name after the last backslash is parsed, and it yields the writer 5123 that was
    // passed in.
    const std::wstring path = TemporaryPathFor(L"C:\\x\\Default2.gkp", 5123, 9);
    EXPECT_TRUE(TemporaryFileWriter(path.substr(path.rfind(L'\\') + 1), &writer));
    EXPECT_EQ(writer, 5123u);
}

class LeftTemporaryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // From here on, file access goes to the simulated disk. InitSetting then creates the
        // folders on it, and the captured lines are cleared so tests see only their own.
        SetFileSystem(&disk);
        auto block = MakeZeroBlock();
        InitSetting(*block);
        diag.Clear();
    }
    // Runs before the disk member is destroyed, so the override is dropped while the disk still
    // exists.
    void TearDown() override { SetFileSystem(nullptr); }

    DiagCapture diag;
    SimulatedDisk disk;
};

// A save of a process that has ended can never finish: its file goes. A running
// process's file is a save in progress, and a file we did not name is not ours.
TEST_F(LeftTemporaryFiles, TheServicesStartRemovesOnlyThoseOfEndedWriters) {
    const std::wstring folder = SettingsFolder();
    // The simulated disk treats ProcessId() as running and the id one below it as ended.
    const std::wstring dead = std::to_wstring(disk.ProcessId() - 1);
    const std::wstring running = std::to_wstring(disk.ProcessId());
    disk.PutFile(folder + L"Config.ini." + dead + L"-1.tmp", "half");
    disk.PutFile(folder + L"config\\Default2.gkp." + dead + L"-7.tmp", "half");
    disk.PutFile(folder + L"sequence.dat." + dead + L"-2.tmp", "half");
    disk.PutFile(folder + L"Config.ini." + running + L"-3.tmp", "in progress");
    // Neither name has the writer form, so both are kept.
    disk.PutFile(folder + L"notes.tmp", "the user's");
    disk.PutFile(folder + L"config\\Default1.gkp.bak", "the user's");
    auto Names = [&] {
        std::set<std::wstring> names;
        for (const auto& entry : disk.Files())
            names.insert(entry.first);
        return names;
    };
    auto expected = Names();

    auto block = MakeZeroBlock();
    // A second start, in a folder that already exists, does the cleanup.
    InitSetting(*block);

    expected.erase(folder + L"Config.ini." + dead + L"-1.tmp");
    expected.erase(folder + L"config\\Default2.gkp." + dead + L"-7.tmp");
    expected.erase(folder + L"sequence.dat." + dead + L"-2.tmp");
    EXPECT_EQ(Names(), expected);
    // Only the three files of the ended writer, found in both the folder and its config subfolder,
    // are removed and counted.
    EXPECT_TRUE(diag.Contains(L"Left temporary files removed: 3\n")) << diag.All();
}

TEST_F(LeftTemporaryFiles, AFileThatCannotBeRemovedIsNotCounted) {
    const std::wstring folder = SettingsFolder();
    disk.PutFile(folder + L"config\\Default0.gkp.1-1.tmp", "half");
    disk.MakeReadOnly(folder + L"config");
    // A removal that fails is left out of the count, and so is a folder that does not exist; both
    // return 0.
    EXPECT_EQ(RemoveLeftTemporaryFiles(folder + L"config\\"), 0);
    EXPECT_TRUE(disk.FileExists(folder + L"config\\Default0.gkp.1-1.tmp"));
    EXPECT_EQ(RemoveLeftTemporaryFiles(folder + L"missing\\"), 0);
}

// On the platform's own file system: the writer is a real process id.
TEST(LeftTemporaryFilesOnDisk, ThisProcesssFileStaysAnEndedProcesssGoes) {
    TempSettingsFolder folder;
    auto block = MakeZeroBlock();
    InitSetting(*block);
    const std::wstring own = L"Config.ini." + std::to_wstring(getpid()) + L"-1.tmp";
    // No process has this id: Linux's stop short of 2^22, Windows' are multiples of four.
    const std::wstring ended = L"Config.ini.4194305-1.tmp";
    ASSERT_TRUE(folder.Write(own, "in progress"));
    ASSERT_TRUE(folder.Write(ended, "half"));
    // The folder exists by now, so this second start is the one that removes left files.
    InitSetting(*block);
    EXPECT_TRUE(folder.Exists(own));
    EXPECT_FALSE(folder.Exists(ended));
    // The real Config.ini, which has no writer in its name, is left in place.
    EXPECT_TRUE(folder.Exists(L"Config.ini"));
}

} // namespace
