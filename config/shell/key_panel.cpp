#include "config/shell/key_panel.h"

#include "settings/factory_defaults.h"

bool KeyIsRemapped(const ProfileRecord& profile, int position) {
    return position >= 0 && position < kKeyPositionCount &&
           profile.standardkey[position] != StandardLayout[position];
}

int CountRemappedKeys(const SettingsBlock& block) {
    int count = 0;
    for (const ProfileRecord& profile : block.profiles) {
        for (int i = 0; i < kKeyPositionCount; ++i)
            count += KeyIsRemapped(profile, i) ? 1 : 0;
        for (int slot = 0; slot < kMacroKeyCount; ++slot)
            count += profile.MacroKeyInfo[slot].AssignType == kAssignMedia ? 1 : 0;
    }
    return count;
}

KeyClickOutcome BeginKeyClick(const SettingsBlock& block) {
    KeyClickOutcome outcome;
    outcome.refused = CountRemappedKeys(block) >= kRemapLimit;
    return outcome;
}

void StoreKeyAssignment(SettingsBlock& block, int profile, int position, uint8_t usage) {
    if (profile < 0 || profile >= kProfileCount || position < 0 || position >= kKeyPositionCount ||
        usage == 0)
        return;
    block.profiles[profile].standardkey[position] = usage;
    block.tail.KeyMatrixChanged[profile] = 1;
}
