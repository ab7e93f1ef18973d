// The store's operations: load and save rules, failures, finding and
// synchronising with the macro slots of the profiles.
#include "config/keys/macro_name.h"
#include "config/keys/macro_store.h"
#include "config/keys/macro_store_file.h"
#include "config/keys/tests/macro_test_support.h"
#include "settings/settings_files.h"
#include "settings/testing/diag_capture.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/temp_settings_folder.h"

#include <gtest/gtest.h>

namespace {

class MacroStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder())); }

    // A separate store writes the file, so the fixture's store stays empty; an ASSERT failing
    // inside this helper returns only from the helper.
    void SaveEntries(std::initializer_list<MacroEntry> entries) {
        CMacroStore other;
        for (const MacroEntry& e : entries) {
            other.Append(e);
        }
        ASSERT_EQ(other.Save(), 1);
    }

    TempSettingsFolder folder;
    DiagCapture diag;
    CMacroStore store;
};

TEST_F(MacroStore, MissingFileGivesAnEmptyStore) {
    store.Append(EntryWithEvents(L"a", 2));
    // A missing file is not a failure: Load returns 0, empties the store even though it held an
    // entry, and writes no diagnostic.
    EXPECT_EQ(store.Load(), 0);
    EXPECT_TRUE(store.Empty());
    EXPECT_TRUE(diag.Lines().empty());
}

TEST_F(MacroStore, LoadReadsNothingIntoAStoreThatHoldsEntries) {
    SaveEntries({EntryWithEvents(L"a", 1), EntryWithEvents(L"b", 2), EntryWithEvents(L"c", 3)});
    store.Append(EntryWithEvents(L"mine", 4));
    // With an entry present Load returns 0 and leaves the store as it was; after Clear it reads
    // all three, in file order.
    EXPECT_EQ(store.Load(), 0);
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(EntryName(store.At(0)), L"mine");
    store.Clear();
    EXPECT_EQ(store.Load(), 3);
    EXPECT_EQ(EntryName(store.At(2)), L"c");
}

TEST_F(MacroStore, FailedSaveIsReportedAndKeepsTheOldFile) {
    SaveEntries({EntryWithEvents(L"old", 1)});
    const std::string before = folder.Read(L"sequence.dat");
    store.Append(EntryWithEvents(L"new", 2));
    // Every write to a path containing this text fails, so Save returns 0, the old bytes stay, and
    // the diagnostic names the path.
    folder.Files().FailWritesContaining(L"sequence.dat");
    EXPECT_EQ(store.Save(), 0);
    EXPECT_EQ(folder.Read(L"sequence.dat"), before);
    EXPECT_TRUE(diag.Contains(L"Macro store not written: " + MacroStorePath() + L"\n"));
}

TEST_F(MacroStore, UnreadableFileIsNeverWrittenOver) {
    SaveEntries({EntryWithEvents(L"precious", 5)});
    const std::string before = folder.Read(L"sequence.dat");
    folder.Files().FailReadsContaining(L"sequence.dat");
    // A load that could not read the file marks it, and the next Save refuses to write over it, so
    // macros taken from slots cannot replace the unread ones.
    EXPECT_EQ(store.Load(), 0);
    EXPECT_TRUE(store.Empty());
    store.Append(EntryWithEvents(L"from a slot", 1));
    EXPECT_EQ(store.Save(), 0);
    EXPECT_EQ(folder.Read(L"sequence.dat"), before);
    EXPECT_TRUE(diag.Contains(L"Macro store not readable, not written: " + MacroStorePath() + L"\n"));

    // Readable again (the program holding it let go): kept aside, then replaced.
    folder.Files().FailReadsContaining(L"");
    // Once reads work again the old file is copied to the backup before it is replaced, as a
    // damaged one is.
    EXPECT_EQ(store.Save(), 1);
    EXPECT_EQ(folder.Read(L"sequence.dat.bak"), before);
    CMacroStore reread;
    ASSERT_EQ(reread.Load(), 1);
    EXPECT_EQ(EntryName(reread.At(0)), L"from a slot");
}

TEST_F(MacroStore, DamagedFileThatCannotBeKeptIsNotReplaced) {
    // "0=00" is far shorter than an entry and key "1" is missing, so this file loads as damaged.
    const std::string damaged = "[Macros]\r\nnumber=2\r\n0=00\r\n";
    folder.Write(L"sequence.dat", damaged);
    store.Load();
    folder.Files().FailWritesContaining(L".bak");
    // With only the backup blocked Save returns 0 and the damaged file stays: it is replaced only
    // after its copy exists.
    EXPECT_EQ(store.Save(), 0);
    EXPECT_EQ(folder.Read(L"sequence.dat"), damaged);
    folder.Files().FailWritesContaining(L"");
    EXPECT_EQ(store.Save(), 1);
    EXPECT_EQ(folder.Read(L"sequence.dat.bak"), damaged);
    // Kept once: a later save of the now sound file keeps no copy again.
    folder.Remove(L"sequence.dat.bak");
    EXPECT_EQ(store.Save(), 1);
    EXPECT_FALSE(folder.Exists(L"sequence.dat.bak"));
}

TEST_F(MacroStore, AppendStopsAtTheCapacity) {
    // Exactly kMacroStoreCapacity appends succeed; after that both Append and AddFromSlot return
    // false and the count stays put.
    for (int i = 0; i < kMacroStoreCapacity; ++i) {
        ASSERT_TRUE(store.Append(MacroEntry{}));
    }
    EXPECT_FALSE(store.Append(MacroEntry{}));
    EXPECT_FALSE(store.AddFromSlot(MacroSlot(L"one more", 1, {{4, 1, 0}})));
    EXPECT_EQ(store.Count(), kMacroStoreCapacity);
}

TEST_F(MacroStore, FindByNameTrimsIgnoresCaseAndComparesTheMacro) {
    store.Append(MakeEntry(L"Other", 1, {{5, 1, 0}}));
    // Entries 1 and 2 both match "fire" after trimming and case folding; the cases expect index 1,
    // so the first match in store order is reported.
    store.Append(MakeEntry(L"  Fire ", 3, {{4, 1, 100}, {4, 2, 0}}));
    store.Append(MakeEntry(L"fire", 3, {{4, 1, 100}, {4, 2, 0}}));
    struct Case {
        const char* what;
        MacroKeyInfo slot;
        bool found;
        int index;
        bool identical;
    } cases[] = {
        {"same", MacroSlot(L"FIRE", 3, {{4, 1, 100}, {4, 2, 0}}), true, 1, true},
        {"blanks in the slot", MacroSlot(L" fire  ", 3, {{4, 1, 100}, {4, 2, 0}}), true, 1, true},
        {"event count", MacroSlot(L"fire", 3, {{4, 1, 100}}), true, 1, false},
        {"repeat count", MacroSlot(L"fire", 4, {{4, 1, 100}, {4, 2, 0}}), true, 1, false},
        {"delay", MacroSlot(L"fire", 3, {{4, 1, 101}, {4, 2, 0}}), true, 1, false},
        {"unknown", MacroSlot(L"Ice", 3, {}), false, -1, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // After a name match, repeat count, event count and each event's delay decide whether the
        // match is identical.
        MacroMatch m = store.FindByName(c.slot);
        EXPECT_EQ(m.found, c.found);
        EXPECT_EQ(m.index, c.index);
        EXPECT_EQ(m.identical, c.identical);
    }
    MacroKeyInfo stale = MacroSlot(L"fire", 3, {{4, 1, 100}, {4, 2, 0}});
    stale.Events[2] = {9, 9, 9}; // past the event count: not compared
    EXPECT_TRUE(store.FindByName(stale).identical);
    // An empty store finds nothing.
    EXPECT_FALSE(CMacroStore().FindByName(stale).found);
}

TEST_F(MacroStore, SlotsFromProfileFilesAreReadSafely) {
    // A slot as a profile file may hold it: a name filling the field with no terminator and an
    // event count of 65535.
    MacroKeyInfo slot = MacroSlot(L"", 7, {});
    std::fill(std::begin(slot.MacroName), std::end(slot.MacroName), u'N');
    slot.EventCount = 65535;
    for (int i = 0; i < kMaxMacroEvents; ++i) {
        slot.Events[i] = {static_cast<uint8_t>(i), 1, 0};
    }
    ASSERT_TRUE(store.AddFromSlot(slot));
    const MacroEntry& e = store.At(0);
    // The name is read up to the slot's 20-character field, the count is cut to 50, and the
    // entry's repeat count is 0 though the slot's is 7.
    EXPECT_EQ(EntryName(e), std::wstring(20, L'N'));
    EXPECT_EQ(e.EventCount, 50);
    EXPECT_EQ(e.RepeatCount, 0);
    EXPECT_TRUE(SameEvents(e.Events, slot.Events, 50));
    MacroMatch m = store.FindByName(slot);
    EXPECT_TRUE(m.found);
    EXPECT_FALSE(m.identical) << "repeat counts differ";

    // The clamped copy keeps 19 name characters, leaving room for a terminator in the 20-character
    // field.
    MacroKeyInfo copy = SafeSlotCopy(slot);
    EXPECT_EQ(copy.EventCount, 50);
    EXPECT_EQ(SlotMacroName(copy), std::wstring(19, L'N'));

    // A name of blanks trims to nothing and is refused.
    EXPECT_FALSE(store.AddFromSlot(MacroSlot(L"   ", 1, {{4, 1, 0}}))) << "blank names are not added";
    EXPECT_EQ(store.Count(), 1);
}

// The slots' copies win over the store at start.
TEST_F(MacroStore, SyncTakesTheSlotsVersions) {
    auto block = MakeZeroBlock();
    // Slot 15 of a profile and a slot assigned a key are skipped; "Twice" and "twice" both name
    // the stored "TWICE".
    ProfileRecord* p = block->profiles;
    p[0].MacroKeyInfo[0] = MacroSlot(L"Fire", 2, {{4, 1, 0}, {4, 2, 0}, {5, 1, 0}, {5, 2, 0}});
    p[0].MacroKeyInfo[1] = MacroSlot(L"New one", 9, {{6, 1, 30}});
    p[1].MacroKeyInfo[14] = MacroSlot(L"Late", 1, {{7, 1, 0}});
    p[1].MacroKeyInfo[15] = MacroSlot(L"Ignored slot", 1, {{7, 1, 0}});
    p[2].MacroKeyInfo[3] = MacroSlot(L"Twice", 1, {{8, 1, 0}});
    p[3].MacroKeyInfo[5] = MacroSlot(L"twice", 4, {{9, 1, 0}});
    p[3].MacroKeyInfo[2] = MacroSlot(L"Not a macro", 1, {{9, 1, 0}});
    p[3].MacroKeyInfo[2].AssignType = kAssignKey;

    store.Append(EntryWithEvents(L"Fire", 6));
    store.Append(EntryWithEvents(L"Kept", 3));
    store.Append(EntryWithEvents(L"TWICE", 2));
    // Returns true when it changed something: stored entries named by a slot take its events and
    // repeat count in place, unnamed slots are appended in visit order, and entries no slot names
    // stay.
    EXPECT_TRUE(store.SyncFromSlots(*block));

    ASSERT_EQ(store.Count(), 5);
    const MacroEntry& fire = store.At(0);
    EXPECT_EQ(EntryName(fire), L"Fire");
    EXPECT_EQ(fire.EventCount, 4);
    EXPECT_EQ(fire.RepeatCount, 2);
    EXPECT_TRUE(SameEvents(fire.Events, p[0].MacroKeyInfo[0].Events, 50)) << "all 50 events of the slot";
    EXPECT_EQ(store.At(1).EventCount, 3) << "a macro no slot holds stays";
    EXPECT_EQ(store.At(2).RepeatCount, 4) << "of several slots with one name, the last visited wins";
    EXPECT_EQ(store.At(2).Events[0].Usage, 9);
    EXPECT_EQ(EntryName(store.At(3)), L"New one");
    EXPECT_EQ(store.At(3).RepeatCount, 0);
    EXPECT_EQ(store.At(3).EventCount, 1);
    EXPECT_EQ(EntryName(store.At(4)), L"Late");

    // At the next start the added macro differs from its slot in the repeat count.
    p[2].MacroKeyInfo[3].AssignType = kAssignNone;
    EXPECT_TRUE(store.SyncFromSlots(*block));
    // Appended with repeat count 0, the entry now matches its slot by name but not identically, so
    // this pass copies the slot's 9.
    EXPECT_EQ(store.At(3).RepeatCount, 9);
    EXPECT_FALSE(store.SyncFromSlots(*block)) << "nothing left to change";
}

// The start-up path on the global store: clear, load, take the slots' versions, save; a fresh
// store then reads the slot's 4 events and repeat count 1.
TEST_F(MacroStore, StartUpBringsTheFileInLineWithTheSlots) {
    SaveEntries({EntryWithEvents(L"Fire", 6)});
    auto block = MakeZeroBlock();
    block->profiles[0].MacroKeyInfo[0] = MacroSlot(L"Fire", 1, {{4, 1, 0}, {4, 2, 0}, {5, 1, 0}, {5, 2, 0}});
    // Cleared first, since Load reads nothing into a store that holds entries.
    ClearMacroStore();
    ASSERT_EQ(LoadMacroStore(), 1);
    EXPECT_TRUE(FindMacroByName(block->profiles[0].MacroKeyInfo[0]).found);
    SyncMacrosFromSlots(*block);
    ASSERT_EQ(SaveMacroStore(), 1);
    ClearMacroStore();

    CMacroStore reread;
    ASSERT_EQ(reread.Load(), 1);
    EXPECT_EQ(reread.At(0).EventCount, 4);
    EXPECT_EQ(reread.At(0).RepeatCount, 1);
}

TEST_F(MacroStore, FinishingTheManagerSavesOrRestores) {
    SaveEntries({EntryWithEvents(L"saved", 2)});
    ASSERT_EQ(store.Load(), 1);
    store.Append(EntryWithEvents(L"added", 1));
    // With 2 the manager's changes are dropped and the store goes back to the file's one entry;
    // with 1 the store is saved, so a fresh load reads two.
    EXPECT_EQ(FinishMacroManager(store, 2), 1);
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(EntryName(store.At(0)), L"saved");

    store.Append(EntryWithEvents(L"added", 1));
    EXPECT_EQ(FinishMacroManager(store, 1), 1);
    CMacroStore reread;
    EXPECT_EQ(reread.Load(), 2);
}

} // namespace
