/*
 * Decides whether a key click may open the assignment dialog and stores the dialog's result in the
 * working copy. The remap limit is counted over all profiles: every position that differs from
 * StandardLayout, plus every macro slot assigned as media.
 */
#include "config/shell/key_panel.h"

#include "settings/factory_defaults.h"

namespace {

bool ValidPosition(int position) { return position >= 0 && position < kKeyPositionCount; }
bool ValidProfile(int profile) { return profile >= 0 && profile < kProfileCount; }

} // namespace

// A position outside the range counts as not remapped.
bool KeyRemapped(const ProfileRecord& profile, int position) {
    return ValidPosition(position) && profile.standardkey[position] != StandardLayout[position];
}

std::bitset<kKeyPositionCount> RemapIndicators(const ProfileRecord& profile) {
    std::bitset<kKeyPositionCount> indicators;
    for (int i = 0; i < kKeyPositionCount; ++i) {
        indicators[i] = KeyRemapped(profile, i);
    }
    return indicators;
}

// Example: three keys moved away from StandardLayout in one profile and one media slot in another
// give 4.
int CountRemappedKeys(const SettingsBlock& working) {
    int count = 0;
    for (const ProfileRecord& profile : working.profiles) {
        count += static_cast<int>(RemapIndicators(profile).count());
        for (int slot = 0; slot < kMacroKeyCount; ++slot) {
            if (profile.MacroKeyInfo[slot].AssignType == kAssignMedia) {
                ++count;
            }
        }
    }
    return count;
}

bool RemapLimitReached(const SettingsBlock& working) { return CountRemappedKeys(working) >= kRemapLimit; }

KeyClick DecideKeyClick(const SettingsBlock& working, int position) {
    KeyClick click;
    // The limit check counts every profile, so a full count in other profiles also blocks clicks
    // in the active one.
    if (!ValidPosition(position) || RemapLimitReached(working)) {
        return click;
    }
    click.open = true;
    click.profile = ActiveProfileIndex(working.CurrentProfile);
    click.currentUsage = working.profiles[click.profile].standardkey[position];
    return click;
}

bool StoreKeyAssignment(SettingsBlock& working, int profile, int position, int dialogResult, uint8_t usage) {
    // A usage of 0 is refused, and so is any result other than kKeyAssignOk. The limit is not
    // checked again here.
    if (dialogResult != kKeyAssignOk || usage == 0 || !ValidProfile(profile) || !ValidPosition(position)) {
        return false;
    }
    working.profiles[profile].standardkey[position] = usage;
    // The flag is set here so the change counts before the next ComputeChangeFlags.
    working.tail.KeyMatrixChanged[profile] = 1;
    return true;
}
