// The configuration program's view of the settings folder: the files that belong
// to the settings (never to be written by anything but a save), the folders a save
// needs, and the paths import and export use.
#pragma once

#include <string>

// Creates the settings folder and its "config" folder when missing (the service
// may never have run). Nothing when the settings folder is unknown, rather than a
// "config" folder in whatever the current folder is. A folder that cannot be made
// shows as a failed write later.
void EnsureSettingsFolders();

// Two paths of one file: the same text (normalised, case ignored), the same file
// or folder where it exists (short names, links, other spellings of a drive), or,
// for a file not made yet, the same name in the same folder.
bool SameFileUnderAnySpelling(const std::wstring& a, const std::wstring& b);

// Config.ini, "sequence.dat" and the four profile files of the settings folder,
// under any spelling of their paths (SameFileUnderAnySpelling).
bool IsSettingsFile(const std::wstring& path);

// The folder the import and export dialogs open in: the "config" folder of the
// settings folder, with its separator; empty when the settings folder is unknown.
std::wstring ProfileDialogFolder();

// Where export keeps its copy ("config\<title>.gkp") and import its copy ("<title>.gkp").
std::wstring ExportCopyPath(const std::wstring& title);
std::wstring ImportCopyPath(const std::wstring& title);
