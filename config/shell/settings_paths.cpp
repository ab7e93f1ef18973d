/*
 * Answers whether a path names one of the settings folder's own files, and builds the folders and
 * copy paths that import and export use. Everything is derived from SettingsFolder and goes
 * through the active file system.
 */
#include "config/shell/settings_paths.h"

#include "config/shell/path_text.h"
#include "settings/file_system.h"
#include "settings/settings_block.h"
#include "settings/settings_files.h"

namespace {

// "C:\a\b.gkp" -> "C:\a\" and "b.gkp".
void SplitFolder(const std::wstring& path, std::wstring* folder, std::wstring* name) {
    const size_t end = path.find_last_of(L"\\/");
    *folder = end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
    *name = end == std::wstring::npos ? path : path.substr(end + 1);
}

} // namespace

void EnsureSettingsFolders() {
    const std::wstring folder = SettingsFolder();
    if (folder.empty()) {
        return;
    }
    FileSystem& fs = ActiveFileSystem();
    fs.CreateFolder(folder);
    fs.CreateFolder(folder + L"config\\");
}

bool SameFileUnderAnySpelling(const std::wstring& a, const std::wstring& b) {
    // The tests run in order of cost: text first, then the file system's identity check, then,
    // only when neither path exists, the name and the folder.
    if (SamePath(a, b)) {
        return true;
    }
    const FileSystem& fs = ActiveFileSystem();
    if (fs.SameFile(a, b)) {
        return true;
    }
    if (fs.FileExists(a) || fs.FileExists(b)) {
        return false; // one of them exists and the other is not it
    }
    std::wstring folderA, nameA, folderB, nameB;
    SplitFolder(a, &folderA, &nameA);
    SplitFolder(b, &folderB, &nameB);
    // A path without a folder part never matches this way, because there is no folder to compare.
    return !nameA.empty() && !folderA.empty() && !folderB.empty() && SamePath(nameA, nameB) &&
           fs.SameFile(folderA, folderB);
}

bool IsSettingsFile(const std::wstring& path) {
    const std::wstring folder = SettingsFolder();
    if (SameFileUnderAnySpelling(path, folder + L"Config.ini") ||
        SameFileUnderAnySpelling(path, folder + L"sequence.dat")) {
        return true;
    }
    // Each profile file's path comes from ProfileFilePath, for indexes 0..kProfileCount-1.
    for (int p = 0; p < kProfileCount; ++p) {
        if (SameFileUnderAnySpelling(path, ProfileFilePath(p))) {
            return true;
        }
    }
    return false;
}

std::wstring ProfileDialogFolder() {
    const std::wstring folder = SettingsFolder();
    return folder.empty() ? std::wstring() : folder + L"config\\";
}

std::wstring ExportCopyPath(const std::wstring& title) {
    return SettingsFolder() + L"config\\" + title + L".gkp";
}

// Unlike the export copy, the import copy goes into the settings folder itself. With an unknown
// folder, both paths become relative names.
std::wstring ImportCopyPath(const std::wstring& title) { return SettingsFolder() + title + L".gkp"; }
