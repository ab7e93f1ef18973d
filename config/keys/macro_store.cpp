/*
 * Holds the list of stored macros and moves it between memory and the macro store file. Load reads
 * and decodes the file and notes whether it was unreadable or damaged. Save first copies such a
 * file to the backup path and writes nothing if that fails. SyncFromSlots adds or updates entries
 * from profile slots that hold macros, matching them by name through FindByName. TheMacroStore is
 * the one instance the free wrappers use, and FinishMacroManager either saves it or reloads it
 * from disk.
 */
#include "config/keys/macro_store.h"
#include "config/keys/macro_name.h"
#include "config/keys/macro_store_file.h"
#include "settings/diag.h"
#include "settings/file_system.h"
#include "settings/ini_file.h"
#include "settings/text_utf16.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// A field with no zero anywhere gets its last character zeroed, so readers stop inside the field.
template <size_t N> void TerminateField(StoredChar (&field)[N]) {
    if (std::find(field, field + N, 0) == field + N) {
        field[N - 1] = 0;
    }
}
} // namespace

int SlotEventCount(const MacroKeyInfo& slot) { return std::min<int>(slot.EventCount, kMaxMacroEvents); }

MacroKeyInfo SafeSlotCopy(const MacroKeyInfo& slot) {
    MacroKeyInfo copy = slot;
    copy.EventCount = static_cast<uint16_t>(SlotEventCount(slot));
    TerminateField(copy.MacroName);
    TerminateField(copy.LaunchPath);
    return copy;
}

bool CMacroStore::Append(const MacroEntry& entry) {
    if (Count() >= kMacroStoreCapacity) {
        return false;
    }
    entries_.push_back(entry);
    // Made safe in place on the stored copy, not on the caller's entry.
    MakeEntrySafe(entries_.back());
    return true;
}

bool CMacroStore::Remove(int index) {
    if (!Valid(index)) {
        return false;
    }
    entries_.erase(entries_.begin() + index);
    return true;
}

int CMacroStore::Load() {
    const std::wstring path = MacroStorePath();
    FileSystem& fs = ActiveFileSystem();
    std::string bytes;
    // Reset on every load, so a file that now reads fine clears an earlier damaged state.
    fileState_ = FileState::Fine;
    damagedBytes_.clear();
    if (!fs.ReadWholeFile(path, &bytes)) {
        // A missing file is no error: the store stays Fine and empty.
        if (fs.FileExists(path)) {
            fileState_ = FileState::Unreadable;
            DiagPrintf(L"Macro store not readable: %ls\n", path.c_str());
        }
        entries_.clear();
        return 0;
    }
    IniDocument doc;
    doc.ParseBytes(bytes);
    DecodedMacroStore decoded = DecodeMacroStore(doc, entries_.empty());
    // Besides the decoder's own verdict, number -1 from a non-empty file counts as damage. The raw
    // bytes are kept for the backup.
    bool damaged = decoded.Damaged() || (decoded.number == -1 && !bytes.empty());
    if (damaged) {
        fileState_ = FileState::Damaged;
        damagedBytes_ = std::move(bytes);
        DiagPrintf(L"Macro store damaged (%d unread, %d repaired): %ls\n", decoded.unreadEntries,
                   decoded.repairedEntries, path.c_str());
    }
    if (decoded.number < 1) {
        entries_.clear();
        return 0;
    }
    // A store that already holds entries keeps them and reports 0 loaded. Callers that want the
    // file's contents call Clear first, as FinishMacroManager does.
    if (!entries_.empty()) {
        return 0;
    }
    entries_ = std::move(decoded.entries);
    return Count();
}

bool CMacroStore::KeepDamagedFile() {
    const std::wstring path = MacroStorePath();
    FileSystem& fs = ActiveFileSystem();
    if (fileState_ == FileState::Unreadable) {
        // It may have become readable since (a scanner held it, say).
        if (!fs.ReadWholeFile(path, &damagedBytes_)) {
            if (fs.FileExists(path)) {
                DiagPrintf(L"Macro store not readable, not written: %ls\n", path.c_str());
                return false;
            }
            // The file has gone, so there is nothing to keep.
            damagedBytes_.clear();
        }
    }
    if (!damagedBytes_.empty() && !fs.WriteFileAtomically(MacroStoreBackupPath(), damagedBytes_)) {
        DiagPrintf(L"Damaged macro store could not be kept, not written: %ls\n", path.c_str());
        return false;
    }
    return true;
}

int CMacroStore::Save() {
    // The state is reset only after the damaged file is kept. If keeping it fails, Save writes
    // nothing and the next Save tries again.
    if (fileState_ != FileState::Fine && !KeepDamagedFile()) {
        return 0;
    }
    fileState_ = FileState::Fine;
    damagedBytes_.clear();
    IniDocument doc;
    EncodeMacroStore(entries_, &doc);
    if (!SaveIniFile(MacroStorePath(), doc)) {
        DiagPrintf(L"Macro store not written: %ls\n", MacroStorePath().c_str());
        return 0;
    }
    return 1;
}

MacroMatch CMacroStore::FindByName(const MacroKeyInfo& slot) const {
    MacroMatch match;
    const std::wstring name = SlotMacroName(slot);
    for (int i = 0; i < Count(); ++i) {
        const MacroEntry& e = At(i);
        if (!SameMacroName(EntryName(e), name)) {
            continue;
        }
        // Only the first entry with a matching name is used. Identical also needs the same event
        // count, the same repeat count and the same first count events byte for byte.
        const int count = SlotEventCount(slot);
        match.found = true;
        match.index = i;
        match.identical =
            e.EventCount == count && e.RepeatCount == slot.RepeatCount &&
            std::memcmp(e.Events, slot.Events, sizeof(MacroEvent) * static_cast<size_t>(count)) == 0;
        break;
    }
    return match;
}

bool CMacroStore::AddFromSlot(const MacroKeyInfo& slot) {
    const std::wstring name = SlotMacroName(slot);
    // A blank or all-white-space name is refused; a non-blank name is stored untrimmed.
    if (TrimName(name).empty()) {
        return false;
    }
    MacroEntry entry{};
    SetFieldText(entry.MacroName, name);
    entry.EventCount = SlotEventCount(slot);
    std::memcpy(entry.Events, slot.Events, sizeof(MacroEvent) * static_cast<size_t>(entry.EventCount));
    if (!Append(entry)) {
        DiagPrintf(L"Macro store full, not added: %ls\n", name.c_str());
        return false;
    }
    return true;
}

bool CMacroStore::SyncFromSlots(const SettingsBlock& block) {
    bool changed = false;
    for (const ProfileRecord& profile : block.profiles) {
        for (int s = 0; s < kSyncedSlotCount; ++s) {
            const MacroKeyInfo& slot = profile.MacroKeyInfo[s];
            if (slot.AssignType != kAssignMacro) {
                continue;
            }
            MacroMatch match = FindByName(slot);
            if (!match.found) {
                // Because every profile is visited, a later slot with the same name but different
                // events or repeat count overwrites what the earlier slot left in the entry.
                changed |= AddFromSlot(slot);
            } else if (!match.identical) {
                MacroEntry& e = At(match.index);
                std::memcpy(e.Events, slot.Events, sizeof e.Events);
                e.EventCount = SlotEventCount(slot);
                e.RepeatCount = slot.RepeatCount;
                changed = true;
            }
        }
    }
    return changed;
}

CMacroStore& TheMacroStore() {
    static CMacroStore store;
    return store;
}

int LoadMacroStore() { return TheMacroStore().Load(); }
int SaveMacroStore() { return TheMacroStore().Save(); }
void ClearMacroStore() { TheMacroStore().Clear(); }
MacroMatch FindMacroByName(const MacroKeyInfo& slot) { return TheMacroStore().FindByName(slot); }
bool AddMacroFromSlot(const MacroKeyInfo& slot) { return TheMacroStore().AddFromSlot(slot); }
bool SyncMacrosFromSlots(const SettingsBlock& block) { return TheMacroStore().SyncFromSlots(block); }

int FinishMacroManager(CMacroStore& store, int dialogResult) {
    if (dialogResult == 1) {
        return store.Save();
    }
    // Any result but 1 discards the edits. Clear comes first because Load leaves a non-empty store
    // unchanged.
    store.Clear();
    store.Load();
    return 1;
}
