#include "config/shell/settings_paths.h"

#include "config/shell/path_text.h"
#include "settings/file_system.h"
#include "settings/settings_block.h"
#include "settings/settings_files.h"

void EnsureSettingsFolders() {
    const std::wstring folder = SettingsFolder();
    FileSystem& fs = ActiveFileSystem();
    if (!folder.empty()) {
        fs.CreateFolder(folder);
    }
    fs.CreateFolder(folder + L"config\\");
}

bool IsSettingsFile(const std::wstring& path) {
    const std::wstring folder = SettingsFolder();
    if (SamePath(path, folder + L"Config.ini") || SamePath(path, folder + L"sequence.dat")) {
        return true;
    }
    for (int p = 0; p < kProfileCount; ++p) {
        if (SamePath(path, ProfileFilePath(p))) {
            return true;
        }
    }
    return false;
}

std::wstring ProfileDialogInitialPath() { return SettingsFolder() + L"config\\.gkp"; }

std::wstring ExportCopyPath(const std::wstring& title) {
    return SettingsFolder() + L"config\\" + title + L".gkp";
}

std::wstring ImportCopyPath(const std::wstring& title) { return SettingsFolder() + title + L".gkp"; }
