// Display names of keys and of macro-key assignments: the captured key of the key
// assignment dialog, the macro manager's event list, the macro panel's captions.
// The names are fixed texts, independent of the keyboard layout and the system
// language, apart from lang.dll's key-name texts 500..525 that the caller passes in.
#pragma once

#include "settings/settings_block.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr unsigned kKeyNameTextFirst = 500;
constexpr int kKeyNameTextCount = 26;

// Name of a virtual-key code; the empty text for a code without a name.
std::wstring KeyName(uint32_t vk);

// Name of a HID usage through its virtual-key code; empty when the usage has none.
std::wstring UsageName(uint32_t usage);

// What a macro-key slot shows. keyNameTexts[i] is lang.dll text 500 + i; a text
// the array does not hold is empty.
std::wstring SlotDisplayName(const MacroKeyInfo& slot, const std::vector<std::wstring>& keyNameTexts);
