// Export never writes over the settings folder's own files, whatever spelling of
// their paths the system's file dialog gives: here the short (8.3) names, which
// the platform makes for "Dravex Orsel RGB" and for long file names.
#include "config/shell/profile_transfer.h"
#include "config/shell/settings_paths.h"
#include "settings/settings_files.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/temp_settings_folder.h"
#include "settings/text_utf16.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::wstring ShortPath(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD n = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(shortPath) : std::wstring();
}

std::string Bytes(const std::wstring& path) {
    std::string bytes;
    ActiveFileSystem().ReadWholeFile(path, &bytes);
    return bytes;
}

TEST(ProfileExport, TheSettingsFilesUnderTheirShortNamesAreRefused) {
    TempSettingsFolder folder;
    InitSetting(*MakeZeroBlock());
    auto working = MakeSampleBlock(3);
    const std::wstring profileFile = ProfileFilePath(1);
    const std::string before = Bytes(profileFile);
    const std::wstring shortFolder = ShortPath(SettingsFolder());
    ASSERT_FALSE(shortFolder.empty());
    ASSERT_EQ(shortFolder.find(L"Dravex Orsel RGB"), std::wstring::npos) << Utf8FromWide(shortFolder);

    const std::wstring refused[] = {
        ShortPath(profileFile),
        shortFolder + L"config\\Default1.gkp",
        shortFolder + L"Config.ini",
    };
    for (const std::wstring& path : refused) {
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(ExportProfile(*working, 0, path).status, ExportStatus::RefusedSettingsFile)
            << Utf8FromWide(path);
    }
    EXPECT_EQ(Bytes(profileFile), before);

    // A profile file not made yet: its folder and its name.
    ASSERT_TRUE(DeleteFileW(ProfileFilePath(3).c_str()));
    EXPECT_EQ(ExportProfile(*working, 0, shortFolder + L"config\\Default3.gkp").status,
              ExportStatus::RefusedSettingsFile);
    EXPECT_EQ(GetFileAttributesW(ProfileFilePath(3).c_str()), INVALID_FILE_ATTRIBUTES);

    // Into the config folder under its short name: the chosen file is its own copy.
    folder.Files().ClearLog();
    const ExportResult r = ExportProfile(*working, 2, shortFolder + L"config\\Mine.gkp");
    EXPECT_EQ(r.status, ExportStatus::Exported);
    EXPECT_TRUE(r.copyKept);
    EXPECT_EQ(std::count_if(folder.Files().Writes().begin(), folder.Files().Writes().end(),
                            [](const std::wstring& w) { return w.find(L"Mine.gkp") != std::wstring::npos; }),
              1)
        << "written once, not copied over itself";
}

} // namespace
