// The change flags in the tail of the settings block: what an apply tells the
// service has changed since the settings were last loaded or applied.
#pragma once

#include "settings/settings_block.h"

// Compares the working copy with the saved copy profile by profile and writes
// every flag it owns into the working copy's tail (the reserved flags as 0;
// ImportChanged and KeyboardPlugIn untouched).
void ComputeChangeFlags(SettingsBlock& working, const SettingsBlock& saved);
// After a factory reset: everything but ImportChanged and HddKeyboardChanged is marked.
void SetAllChangeFlags(SettingsBlock& block);
// After an apply: everything but HddKeyboardChanged and KeyboardPlugIn is cleared.
void ClearChangeFlags(SettingsBlock& block);
