// SaveMacroStore stopped at any of its steps (the process dies, or the power
// fails), or refused by a full disk or a read-only folder, never costs the user
// their macros: "sequence.dat" holds the old store or the new one, never a mixture,
// and the next LoadMacroStore reads one or the other.
#include "config/keys/macro_store.h"
#include "config/keys/macro_store_file.h"
#include "config/keys/tests/macro_test_support.h"
#include "settings/ini_document.h"
#include "settings/settings_files.h"
#include "settings/testing/crash_injection.h"
#include "settings/testing/diag_capture.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/simulated_disk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class OldFile { Sound, Missing, Damaged };

struct Case {
    const char* name;
    OldFile old;
};

const Case kCases[] = {
    {"SaveMacroStore at start-up over an earlier store", OldFile::Sound},
    {"SaveMacroStore at the first start (no file yet)", OldFile::Missing},
    {"SaveMacroStore over a damaged file (kept aside first)", OldFile::Damaged},
};

bool SameEntries(const std::vector<MacroEntry>& a, const std::vector<MacroEntry>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(MacroEntry)) == 0);
}

std::string Hex(const MacroEntry& e) { return Utf8FromUtf16(EncodeStructValue(&e, sizeof e)); }

// A file another writer damaged: its second entry fails its checksum.
std::string DamagedFile() {
    std::string bad = Hex(EntryWithEvents(L"Broken", 3));
    bad.back() = bad.back() == '0' ? '1' : '0';
    return "[Macros]\r\nnumber=3\r\n0=" + Hex(MakeEntry(L"Fire", 3, {{4, 1, 120}, {4, 2, 0}})) +
           "\r\n1=" + bad + "\r\n2=" + Hex(EntryWithEvents(L"Jump", 7)) + "\r\n";
}

// What the start-up does: load the file, take the slots' macros, save. The
// profiles' 60 macros make a file of several write pieces.
int StartUp(const SettingsBlock& block) {
    ClearMacroStore();
    LoadMacroStore();
    SyncMacrosFromSlots(block);
    return SaveMacroStore();
}

std::vector<MacroEntry> LoadedEntries() {
    ClearMacroStore();
    LoadMacroStore();
    return TheMacroStore().Entries();
}

// The settings folder as an earlier run left it, and the store before and after
// the save as the program holds it.
struct World {
    SimulatedDisk disk;
    std::unique_ptr<SettingsBlock> block = MakeSampleBlock(32);
    std::vector<MacroEntry> oldEntries;
    std::vector<MacroEntry> newEntries;

    explicit World(OldFile old) {
        SetFileSystem(&disk);
        auto settings = MakeZeroBlock();
        InitSetting(*settings);
        if (old == OldFile::Sound) {
            ClearMacroStore();
            SyncMacrosFromSlots(*MakeSampleBlock(31));
            EXPECT_EQ(SaveMacroStore(), 1);
        } else if (old == OldFile::Damaged) {
            disk.PutFile(MacroStorePath(), DamagedFile());
        }
        oldEntries = LoadedEntries();
        SimulatedDisk scratch = disk;
        SetFileSystem(&scratch);
        EXPECT_EQ(StartUp(*block), 1);
        newEntries = TheMacroStore().Entries();
        ClearMacroStore();
        disk.FlushAll();
        disk.Restart(false);
        SetFileSystem(nullptr);
    }

    bool LoadsOldOrNew() const {
        const std::vector<MacroEntry> loaded = LoadedEntries();
        return SameEntries(loaded, oldEntries) || SameEntries(loaded, newEntries);
    }
};

class MacroStoreCrashSafety : public ::testing::Test {
protected:
    void TearDown() override {
        ClearMacroStore();
        SetFileSystem(nullptr);
    }

    // The disk after the whole save.
    static DiskSnapshot Completed(World& w) {
        SimulatedDisk disk = w.disk;
        SetFileSystem(&disk);
        StartUp(*w.block);
        SetFileSystem(nullptr);
        return disk.Files();
    }

    DiagCapture diag;
};

TEST_F(MacroStoreCrashSafety, StoppedAtEveryStepLeavesTheOldOrTheNewStore) {
    size_t crashPoints = 0, torn = 0, failedLoads = 0, left = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        World w(c.old);
        ASSERT_FALSE(SameEntries(w.oldEntries, w.newEntries)) << "the save must change the store";
        ASSERT_GE(w.newEntries.size(), 60u);
        const CrashInjection run = StopAtEveryStep(
            w.disk, [&] { return StartUp(*w.block); }, [&] { return w.LoadsOldOrNew(); });
        EXPECT_GT(run.steps, 5u) << "the new file takes several write pieces";
        std::cout << c.name << ": " << run.steps << " steps, each as a process death and as a power loss\n";
        for (const std::string& failure : run.failures) {
            ADD_FAILURE() << failure;
        }
        crashPoints += run.crashPoints;
        torn += run.tornFiles;
        failedLoads += run.failedLoads;
        left += run.leftTemporaryFiles;
    }
    std::cout << "crash points " << crashPoints << ", files torn " << torn << ", failed loads " << failedLoads
              << ", temporary files left after the next start " << left << "\n";
}

TEST_F(MacroStoreCrashSafety, FullDiskReportsFailureAndKeepsTheOldFile) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        World w(c.old);
        const DiskSnapshot before = w.disk.Files();
        const DiskSnapshot after = Completed(w);
        const size_t used = w.disk.UsedBytes();
        // Room for nothing, for a little, for the backup of the damaged file but not
        // the new store, for one write piece, for everything.
        for (size_t room : {size_t{0}, size_t{100}, size_t{5000}, size_t{20000}, size_t{1000000}}) {
            SimulatedDisk disk = w.disk;
            disk.SetCapacity(used + room);
            SetFileSystem(&disk);
            diag.Clear();
            const int result = StartUp(*w.block);
            const DiskSnapshot now = disk.Files();
            if (result == 1) {
                EXPECT_EQ(now, after) << "room " << room << ": success, but the files are not the new ones";
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_FALSE(diag.Lines().empty()) << "room " << room << ": a failure without a diagnostic";
                auto old = before.find(MacroStorePath());
                auto kept = now.find(MacroStorePath());
                EXPECT_TRUE(old == before.end() ? kept == now.end()
                                                : kept != now.end() && kept->second == old->second)
                    << "room " << room << ": the old file is not intact";
            }
            EXPECT_TRUE(TornFiles(before, after, now).empty()) << "room " << room;
            EXPECT_EQ(TemporaryFiles(now), 0u) << "room " << room;
            EXPECT_TRUE(w.LoadsOldOrNew()) << "room " << room;
            SetFileSystem(nullptr);
        }
    }
}

TEST_F(MacroStoreCrashSafety, ReadOnlyFolderReportsFailureAndKeepsTheFiles) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        World w(c.old);
        const DiskSnapshot before = w.disk.Files();
        SimulatedDisk disk = w.disk;
        SetFileSystem(&disk);
        disk.MakeReadOnly(SettingsFolder());
        diag.Clear();
        EXPECT_EQ(StartUp(*w.block), 0);
        EXPECT_FALSE(diag.Lines().empty()) << "a failure without a diagnostic";
        EXPECT_EQ(disk.Files(), before) << "a file changed in the read-only folder";
        EXPECT_TRUE(w.LoadsOldOrNew());
        SetFileSystem(nullptr);
    }
}

} // namespace
