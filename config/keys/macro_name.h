// Macro names as the store, the manager and the panel compare them: surrounding
// white space does not count and letters match without regard to case. Stored
// names are read only up to their field's end, terminated or not.
#pragma once

#include "config/keys/macro_entry.h"

#include <string>
#include <string_view>

std::wstring TrimName(std::wstring_view name);

// Equal without regard to case (Latin, Greek and Cyrillic letters), as typed
// names are compared; the same on every platform and locale.
bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b);
// Trimmed, then equal without regard to case.
bool SameMacroName(std::wstring_view a, std::wstring_view b);

std::wstring EntryName(const MacroEntry& entry);
std::wstring SlotMacroName(const MacroKeyInfo& slot);
// The name as an assignment stores it in a slot: at most 19 characters.
std::wstring NameAsAssigned(const MacroEntry& entry);
