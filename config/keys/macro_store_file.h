// "sequence.dat": section "Macros", key "number" with the count and keys "0",
// "1", ... with each entry as a 308-byte struct value. The file comes from disk
// and may have been written by anything, so decoding trusts none of it: the
// count is capped, entries that are missing or fail their checksum still take
// their index (zero-filled), event counts and names are made safe.
#pragma once

#include "config/keys/macro_entry.h"
#include "settings/ini_document.h"

#include <string>
#include <vector>

std::wstring MacroStorePath();       // settings folder + "sequence.dat"
std::wstring MacroStoreBackupPath(); // where a damaged store file is kept

struct DecodedMacroStore {
    int number = -1;         // "number" as the store takes it, capped; -1 when missing
    bool oddNumber = false;  // "number" was not a plain count within the capacity
    int unreadEntries = 0;   // missing or failing their checksum, appended zero-filled
    int repairedEntries = 0; // event count or name made safe
    std::vector<MacroEntry> entries;

    bool Damaged() const { return oddNumber || unreadEntries > 0 || repairedEntries > 0; }
};

// Reads "number" and, when readEntries, the entries it announces.
DecodedMacroStore DecodeMacroStore(const IniDocument& doc, bool readEntries);

// A fresh document holding exactly the given entries.
void EncodeMacroStore(const std::vector<MacroEntry>& entries, IniDocument* doc);

// EventCount into 0..50 and a terminator in the name; true when anything changed.
bool MakeEntrySafe(MacroEntry& entry);
