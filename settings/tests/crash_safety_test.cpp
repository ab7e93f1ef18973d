// A save stopped at any of its steps (the process dies, or the power fails), or
// refused by a full disk or a read-only folder, never costs the user the settings:
// every file holds its old content or its new one, and the next load succeeds.
#include "settings/factory_defaults.h"
#include "settings/ini_document.h"
#include "settings/settings_files.h"
#include "settings/testing/crash_injection.h"
#include "settings/testing/diag_capture.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/simulated_disk.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The export paths lie outside the application-data folder, so a read-only settings folder does
// not cover them.
const std::wstring kExportFolder = L"C:\\Users\\me\\Desktop";
const std::wstring kExportFile = kExportFolder + L"\\racing.gkp";
const std::wstring kNewExportFile = kExportFolder + L"\\fresh.gkp";

// Each wide character is cut to one byte, which keeps the ASCII paths of these tests readable in
// failure messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Reads from Config.ini, through the active file system, the export name recorded for a profile.
// index must be one digit, so 1 gives section Profile1. An unreadable file parses as empty and
// yields an empty name.
std::wstring ExportName(int index) {
    IniDocument config;
    std::string bytes;
    ActiveFileSystem().ReadWholeFile(ConfigIniPath(), &bytes);
    config.ParseBytes(bytes);
    std::u16string section = u"Profile" + std::u16string(1, static_cast<char16_t>(u'0' + index));
    std::u16string name = config.GetString(section, u"FileName", u"", 8192);
    return std::wstring(name.begin(), name.end());
}

// The settings before the save: files written by an earlier run of the programs.
struct World {
    // Sample 31 is the state on the disk before the operation and sample 32 what the operation
    // tries to save; CurrentProfile differs too, 1 against 2.
    std::unique_ptr<SettingsBlock> oldBlock = MakeSampleBlock(31);
    std::unique_ptr<SettingsBlock> newBlock = MakeSampleBlock(32);
    SimulatedDisk disk;

    World() {
        oldBlock->CurrentProfile = 1;
        newBlock->CurrentProfile = 2;
        SetFileSystem(&disk);
        InitSetting(*oldBlock);
        *oldBlock = *MakeSampleBlock(31);
        oldBlock->CurrentProfile = 1;
        EXPECT_EQ(SaveSettings(*oldBlock), 1);
        EXPECT_EQ(RecordExportName(1, L"C:\\old\\first.gkp"), 1);
        // An empty file is put first so the profile export writes over a file that already exists.
        disk.PutFile(kExportFile, "");
        EXPECT_EQ(WriteProfileFile(oldBlock->profiles[3], kExportFile), 1);
        // Flushing and restarting without power loss makes this the settled state left by an
        // earlier process, the starting point of every operation.
        disk.FlushAll();
        disk.Restart(false);
        SetFileSystem(nullptr);
    }
};

struct Operation {
    const char* name;
    std::function<int(World&)> run;
    // The next start, on the disk the operation left: false when what it reads
    // is neither the old settings nor the new ones.
    std::function<bool(World&)> loadsOldOrNew;
};

// Each profile is checked on its own, so a load that mixes old and new profiles still passes; only
// the load result, CurrentProfile and the stored fields count.
bool SettingsAreOldOrNew(World& w) {
    auto loaded = MakeZeroBlock();
    if (LoadSettings(*loaded) != 1) {
        return false;
    }
    if (loaded->CurrentProfile != w.oldBlock->CurrentProfile &&
        loaded->CurrentProfile != w.newBlock->CurrentProfile) {
        return false;
    }
    for (int p = 0; p < kProfileCount; ++p) {
        if (!SameStoredFields(loaded->profiles[p], w.oldBlock->profiles[p]) &&
            !SameStoredFields(loaded->profiles[p], w.newBlock->profiles[p])) {
            return false;
        }
    }
    return true;
}

// A failed read is acceptable only for a file that did not exist before and still does not. The
// old content is profile 3 of the old block and the new content profile 0 of the new block.
bool ExportIsOldOrNew(World& w, const std::wstring& path, bool existedBefore) {
    auto record = MakeZeroBlock();
    ProfileRecord& r = record->profiles[0];
    if (ReadProfileFile(r, path) != 1) {
        return !existedBefore && !ActiveFileSystem().FileExists(path);
    }
    return SameStoredFields(r, w.newBlock->profiles[0]) ||
           (existedBefore && SameStoredFields(r, w.oldBlock->profiles[3]));
}

// Every check except the one for SaveSettings also calls SettingsAreOldOrNew, so an export or a
// name change must not leave the main settings unloadable.
const Operation kOperations[] = {
    {"SaveSettings", [](World& w) { return SaveSettings(*w.newBlock); }, SettingsAreOldOrNew},
    {"WriteProfileFile over an earlier export",
     [](World& w) { return WriteProfileFile(w.newBlock->profiles[0], kExportFile); },
     [](World& w) { return ExportIsOldOrNew(w, kExportFile, true) && SettingsAreOldOrNew(w); }},
    {"WriteProfileFile to a new file",
     [](World& w) { return WriteProfileFile(w.newBlock->profiles[0], kNewExportFile); },
     [](World& w) { return ExportIsOldOrNew(w, kNewExportFile, false) && SettingsAreOldOrNew(w); }},
    {"RecordExportName", [](World&) { return RecordExportName(1, L"C:\\new\\second.gkp"); },
     [](World& w) {
         // Either name passes, since the operation may have been stopped before or after the name
         // was recorded.
         std::wstring name = ExportName(1);
         return (name == L"C:\\old\\first.gkp" || name == L"C:\\new\\second.gkp") && SettingsAreOldOrNew(w);
     }},
};

class CrashSafety : public ::testing::Test {
protected:
    // Declared before world, so it is constructed before the World constructor saves anything.
    DiagCapture diag;
    World world;

    // The disk after the whole operation, and how many steps it took.
    DiskSnapshot Completed(const Operation& op, size_t* steps) {
        // The operation runs on a copy, so world.disk stays at the starting state for every later
        // case.
        SimulatedDisk disk = world.disk;
        SetFileSystem(&disk);
        EXPECT_EQ(op.run(world), 1) << op.name;
        SetFileSystem(nullptr);
        *steps = disk.StepCount();
        return disk.Files();
    }
};

TEST_F(CrashSafety, StoppedAtEveryStepLeavesOldOrNewFiles) {
    size_t crashPoints = 0, torn = 0, failedLoads = 0, left = 0;
    for (const Operation& op : kOperations) {
        const CrashInjection run = StopAtEveryStep(
            world.disk, [&] { return op.run(world); }, [&] { return op.loadsOldOrNew(world); });
        EXPECT_GT(run.steps, 2u) << op.name;
        std::cout << op.name << ": " << run.steps << " steps, each as a process death and as a power loss\n";
        for (const std::string& failure : run.failures) {
            ADD_FAILURE() << op.name << ", " << failure;
        }
        // The totals are only printed; test failures come from run.failures alone.
        crashPoints += run.crashPoints;
        torn += run.tornFiles;
        failedLoads += run.failedLoads;
        left += run.leftTemporaryFiles;
    }
    std::cout << "crash points " << crashPoints << ", files torn " << torn << ", failed loads " << failedLoads
              << ", temporary files left after the next start " << left << "\n";
}

TEST_F(CrashSafety, FullDiskReportsFailureAndKeepsTheFiles) {
    // before and used describe the starting disk, and each room value is added on top of used as
    // the capacity.
    const DiskSnapshot before = world.disk.Files();
    const size_t used = world.disk.UsedBytes();
    for (const Operation& op : kOperations) {
        size_t steps = 0;
        const DiskSnapshot after = Completed(op, &steps);
        // The values run from no spare room at all to larger amounts, so the disk fills at
        // different points of the operation.
        for (size_t room : {size_t{0}, size_t{100}, size_t{20000}, size_t{120000}, size_t{300000}}) {
            SimulatedDisk disk = world.disk;
            disk.SetCapacity(used + room);
            SetFileSystem(&disk);
            int result = op.run(world);
            const DiskSnapshot now = disk.Files();
            // A run whose disk differs from the completed one did not finish, so it must report 0;
            // a run that matches may report either result.
            if (now != after) {
                EXPECT_EQ(result, 0) << op.name << ", room " << room
                                     << ": a save that did not happen reports success";
            }
            EXPECT_TRUE(TornFiles(before, after, now).empty()) << op.name << ", room " << room;
            EXPECT_EQ(TemporaryFiles(now), 0u) << op.name << ", room " << room;
            // The check reads through the disk still installed, which is why
            // SetFileSystem(nullptr) comes after it.
            EXPECT_TRUE(op.loadsOldOrNew(world)) << op.name << ", room " << room;
            SetFileSystem(nullptr);
        }
    }
}

TEST_F(CrashSafety, ReadOnlyFolderReportsFailureAndKeepsTheFiles) {
    const std::wstring settings = L"C:\\Users\\me\\AppData\\Roaming\\Dravex Orsel RGB";
    struct Case {
        const char* what;
        std::vector<std::wstring> folders;
    };
    const Case cases[] = {
        {"settings folder", {settings}},
        {"config folder", {settings + L"\\config"}},
        {"both", {settings, settings + L"\\config"}},
        {"export folder", {kExportFolder}},
    };
    const DiskSnapshot before = world.disk.Files();
    // True only for a file directly in the folder: "C:\\a\\b.gkp" is in "C:\\a" but
    // "C:\\a\\c\\b.gkp" is not, which is why the config folder is its own case.
    auto inFolder = [](const std::wstring& name, const std::wstring& folder) {
        return name.compare(0, folder.size() + 1, folder + L"\\") == 0 &&
               name.find(L'\\', folder.size() + 1) == std::wstring::npos;
    };
    for (const Operation& op : kOperations) {
        size_t steps = 0;
        const DiskSnapshot after = Completed(op, &steps);
        for (const Case& c : cases) {
            // The operation counts as refused when its completed run creates or changes a file
            // directly in any of the read-only folders.
            bool refused = false;
            for (const auto& [name, content] : after) {
                for (const std::wstring& folder : c.folders) {
                    auto old = before.find(name);
                    refused |= inFolder(name, folder) && (old == before.end() || old->second != content);
                }
            }
            SimulatedDisk disk = world.disk;
            for (const std::wstring& folder : c.folders) {
                disk.MakeReadOnly(folder);
            }
            SetFileSystem(&disk);
            // A read-only folder that the operation never writes to must not make it fail, so
            // success is expected there.
            EXPECT_EQ(op.run(world), refused ? 0 : 1) << c.what << ", " << op.name;
            const DiskSnapshot now = disk.Files();
            for (const auto& [name, content] : now) {
                for (const std::wstring& folder : c.folders) {
                    auto old = before.find(name);
                    // A file created or changed in a read-only folder fails this check, whatever
                    // the operation returned.
                    EXPECT_TRUE(!inFolder(name, folder) || (old != before.end() && old->second == content))
                        << c.what << ", " << op.name << ": " << Narrow(name)
                        << " changed in a read-only folder";
                }
            }
            EXPECT_TRUE(TornFiles(before, after, now).empty()) << c.what << ", " << op.name;
            EXPECT_EQ(TemporaryFiles(now), 0u) << c.what << ", " << op.name;
            EXPECT_TRUE(op.loadsOldOrNew(world)) << c.what << ", " << op.name;
            SetFileSystem(nullptr);
        }
    }
}

} // namespace
