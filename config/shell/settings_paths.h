// The configuration program's view of the settings folder: the files that belong
// to the settings (never to be written by anything but a save), the folders a save
// needs, and the paths import and export use.
#pragma once

#include <string>

// Creates the settings folder and its "config" folder when missing (the service
// may never have run). A folder that cannot be made shows as a failed write later.
void EnsureSettingsFolders();

// Config.ini, "sequence.dat" and the four profile files of the settings folder,
// under any spelling of their paths.
bool IsSettingsFile(const std::wstring& path);

// Initial file name of the import and export dialogs: an empty name in the
// "config" folder, so the dialogs open there.
std::wstring ProfileDialogInitialPath();

// Where export keeps its copy ("config\<title>.gkp") and import its copy ("<title>.gkp").
std::wstring ExportCopyPath(const std::wstring& title);
std::wstring ImportCopyPath(const std::wstring& title);
