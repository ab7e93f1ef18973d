// The change flags of the settings block's tail: what differs between the working
// copy and the saved copy, filled before the block leaves the program.
#pragma once

#include "settings/settings_block.h"

// Compares every profile of the working copy with the saved copy and writes every
// flag into the working copy's tail: 1 where a difference is found, else 0. The
// reserved flags and the fifth array elements are written with 0; ImportChanged
// and KeyboardPlugIn are left alone.
void ComputeChangeFlags(SettingsBlock& working, const SettingsBlock& saved);

// Every flag set (reset to factory settings); ImportChanged and HddKeyboardChanged
// are left as they are.
void SetAllChangeFlags(SettingsBlock& block);

// Every flag cleared (after a save); HddKeyboardChanged and KeyboardPlugIn are
// left as they are.
void ClearChangeFlags(SettingsBlock& block);
