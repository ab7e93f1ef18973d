// The macro store: the configuration program's ordered library of macros, kept
// in "sequence.dat" in the settings folder. A macro's index is its position.
// Macros reach the keyboard only as copies in the macro slots of a profile;
// the store never changes a slot, and at start the slots' copies win.
#pragma once

#include "config/keys/macro_entry.h"

#include <string>
#include <vector>

// The macro manager's New stops at 99 macros.
constexpr int kMaxManagerMacros = 99;
// The store never holds more: the macro panel gives entry k the menu id
// 1100 + k, and the owner-drawn menu reserves id 2048 (asserted where the
// panel builds its menu). A file announcing more is read up to this many.
constexpr int kMacroStoreCapacity = 948;

struct MacroMatch {
    bool found = false;
    int index = -1;
    bool identical = false;
};

class CMacroStore {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    const MacroEntry& At(int index) const { return entries_[static_cast<size_t>(index)]; }
    MacroEntry& At(int index) { return entries_[static_cast<size_t>(index)]; }
    const std::vector<MacroEntry>& Entries() const { return entries_; }

    // Appends a copy made safe (event count, name); false at the capacity.
    bool Append(const MacroEntry& entry);
    bool Remove(int index);
    // ClearMacroStore.
    void Clear() { entries_.clear(); }

    // LoadMacroStore: "number" below 1 (or no file) empties the store; a store
    // that already holds entries is left as it is; otherwise every announced
    // entry is appended. Returns the number of entries read.
    int Load();
    // SaveMacroStore: the whole store replaces the file in one step. A file
    // found damaged or unreadable by the last Load is first copied to
    // MacroStoreBackupPath(); when that is impossible nothing is written.
    // Returns 1, or 0 (with a diagnostic) when the file was not written.
    int Save();

    // FindMacroByName: the first entry whose trimmed name equals the slot's
    // trimmed name without regard to case; identical when its event count,
    // repeat count and events equal the slot's.
    MacroMatch FindByName(const MacroKeyInfo& slot) const;
    // AddMacroFromSlot: appends the slot's macro (repeat count 0) unless its
    // name is blank or the store is full. True when appended.
    bool AddFromSlot(const MacroKeyInfo& slot);
    // SyncMacrosFromSlots: for profiles 0..3, slots 0..14 holding a macro, in
    // that order: an unknown name is added, a differing entry takes the slot's
    // events and counts. True when the store changed.
    bool SyncFromSlots(const SettingsBlock& block);

private:
    enum class FileState { Fine, Damaged, Unreadable };
    bool KeepDamagedFile();

    std::vector<MacroEntry> entries_;
    FileState fileState_ = FileState::Fine;
    std::string damagedBytes_;
};

// The process-wide store of the configuration program.
CMacroStore& TheMacroStore();

// The operations under their own names, on the process-wide store.
int LoadMacroStore();
int SaveMacroStore();
void ClearMacroStore();
MacroMatch FindMacroByName(const MacroKeyInfo& slot);
bool AddMacroFromSlot(const MacroKeyInfo& slot);
bool SyncMacrosFromSlots(const SettingsBlock& block);

// How a slot copied from a profile file is read safely: its events up to 0..50
// and its name up to its field's end.
int SlotEventCount(const MacroKeyInfo& slot);
// A copy with its event count in 0..50 and its texts terminated.
MacroKeyInfo SafeSlotCopy(const MacroKeyInfo& slot);

// What the caller of the macro manager does with its result: OK (1) saves the
// store, anything else brings back the file's content. Returns Save's result,
// or 1 after a reload.
int FinishMacroManager(CMacroStore& store, int dialogResult);

// The number of slots SyncFromSlots looks at in each profile.
constexpr int kSyncedSlotCount = 15;
