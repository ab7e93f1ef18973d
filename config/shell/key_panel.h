// The key panel's rules: which key positions show the remapped mark, the limit on
// remapped keys over all profiles, and what an accepted assignment writes.
#pragma once

#include "settings/settings_block.h"

#include <cstdint>

constexpr int kRemapLimit = 32;

// The position holds another usage than the factory one.
bool KeyIsRemapped(const ProfileRecord& profile, int position);

// Over the four profiles: every remapped position, and every macro key (slots
// 0..5) set to a media function (the keyboard counts those against the same limit).
int CountRemappedKeys(const SettingsBlock& block);

struct KeyClickOutcome {
    bool refused = false; // the limit is reached: the click does nothing
};
// Checked before the dialog opens, so an edit from 31 to 32 is allowed and every
// later click, even one restoring a factory key, is refused.
KeyClickOutcome BeginKeyClick(const SettingsBlock& block);

// Stores an accepted, non-zero usage and marks the profile's key matrix as changed.
void StoreKeyAssignment(SettingsBlock& block, int profile, int position, uint8_t usage);
