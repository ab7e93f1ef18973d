// What the configuration program holds for its whole run: the working copy of the
// settings that every panel edits, the saved copy it is compared with (as last
// loaded or applied), and the key-name texts that key naming reads.
#pragma once

#include "settings/settings_block.h"

#include <string>
#include <vector>

SettingsBlock& WorkingCopy();
SettingsBlock& SavedCopy();

// The profile being edited: CurrentProfile of the working copy, 0..3.
int EditedProfile();
ProfileRecord& EditedProfileRecord();

// Texts 500..525 of lang.dll, loaded by the main window.
std::vector<std::wstring>& KeyNameTexts();
