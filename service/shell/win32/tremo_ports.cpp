/*
 * Passes each Win32SettingsStore call straight to the settings library's matching free function,
 * keeping no state and adding no checks.
 */
#include "service/shell/win32/tremo_ports.h"

#include "settings/settings_files.h"

std::wstring Win32SettingsStore::Folder() { return SettingsFolder(); }
void Win32SettingsStore::Load(SettingsBlock& block) { LoadSettings(block); }
void Win32SettingsStore::Update(SettingsBlock& block, const std::function<void(SettingsBlock&)>& change) {
    UpdateSettings(block, change);
}
void Win32SettingsStore::Init(SettingsBlock& block) { InitSetting(block); }
// Qualified so it calls the free function, not itself.
void Win32SettingsStore::RecordApplyOwed(bool owed) { ::RecordApplyOwed(owed); }
bool Win32SettingsStore::ApplyOwed() { return ApplyOwedRecorded(); }
