// The key panel's decisions: which keys show the remap indicator, the limit of 32
// remapped keys over all profiles, and what a key click stores.
#pragma once

#include "settings/settings_block.h"

#include <bitset>
#include <cstdint>

constexpr int kRemapLimit = 32;

// The key position carries another usage than its factory one.
bool KeyRemapped(const ProfileRecord& profile, int position);
// The indicator of every key position of one profile.
std::bitset<kKeyPositionCount> RemapIndicators(const ProfileRecord& profile);

// Remapped key positions plus macro keys (slots 0..5) holding a media function,
// over the four profiles: each takes one of the keyboard's 32 definitions.
int CountRemappedKeys(const SettingsBlock& working);
bool RemapLimitReached(const SettingsBlock& working);

struct KeyClick {
    bool open = false;        // false: the limit is reached, nothing happens
    int profile = 0;          // the profile the dialog edits, fixed when it opens
    uint8_t currentUsage = 0; // standardkey[position] of that profile
};
KeyClick DecideKeyClick(const SettingsBlock& working, int position);

// The key assignment dialog's end: with OK and a non-zero usage, the usage is
// stored and KeyMatrixChanged of the profile set (even when it equals the factory
// usage). True when the block changed.
constexpr int kKeyAssignOk = 1;
bool StoreKeyAssignment(SettingsBlock& working, int profile, int position, int dialogResult, uint8_t usage);
