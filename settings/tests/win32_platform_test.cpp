// The Win32 twins of the keyboard layout and the file system.
#include "settings/file_system.h"
#include "settings/key_tables.h"
#include "settings/keyboard_layout.h"
#include "settings/settings_files.h"
#include "settings/testing/temp_settings_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Win32KeyboardLayout, MapsThroughTheActiveLayout) {
    const KeyboardLayout& layout = PlatformKeyboardLayout();
    EXPECT_EQ(layout.ScanToVirtualKey(0x1E), 0x41u);
    EXPECT_EQ(layout.ScanToVirtualKey(0x2A), 0xA0u) << "left and right Shift told apart";
    EXPECT_EQ(layout.ScanToVirtualKey(0x36), 0xA1u);
    EXPECT_EQ(layout.VirtualKeyToScan(0x5A), 0x2Cu);
    // The translation helpers below run after SetKeyboardLayout(nullptr). Usage 0x1D and virtual
    // key 0x5A must map to each other in both directions.
    SetKeyboardLayout(nullptr);
    uint32_t vk = 0, usage = 0;
    EXPECT_EQ(TanslateUID2VK(0x1D, &vk), 1);
    EXPECT_EQ(vk, 0x5Au);
    EXPECT_EQ(VkToUsage(0x5A, &usage), 1);
    EXPECT_EQ(usage, 0x1Du);
}

class Win32Files : public ::testing::Test {
protected:
    // Each test starts from the settings folder created inside its own temporary folder.
    void SetUp() override { ASSERT_TRUE(fs.CreateFolder(SettingsFolder())); }
    std::vector<std::wstring> FolderContents() {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((SettingsFolder() + L"*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                // Skips every name that starts with '.', which drops the "." and ".." entries.
                if (data.cFileName[0] != L'.') {
                    names.push_back(data.cFileName);
                }
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        return names;
    }

    TempSettingsFolder folder;
    FileSystem& fs = ActiveFileSystem();
};

// Replacing the file must leave only a.ini in the folder, with no temporary file beside it.
TEST_F(Win32Files, ReplacesInOneStepAndLeavesNothingBeside) {
    const std::wstring path = SettingsFolder() + L"a.ini";
    EXPECT_FALSE(fs.FileExists(path));
    ASSERT_TRUE(fs.WriteFileAtomically(path, "first"));
    // The explicit length of 8 keeps the NUL byte and the 'x' after it, so the file is written as
    // binary, whole.
    ASSERT_TRUE(fs.WriteFileAtomically(path, std::string("second\0x", 8)));
    std::string bytes;
    ASSERT_TRUE(fs.ReadWholeFile(path, &bytes));
    EXPECT_EQ(bytes, std::string("second\0x", 8));
    EXPECT_TRUE(fs.FileExists(path));
    EXPECT_EQ(FolderContents(), std::vector<std::wstring>{L"a.ini"});
}

TEST_F(Win32Files, FailedWriteKeepsTheOldFile) {
    const std::wstring path = SettingsFolder() + L"b.ini";
    ASSERT_TRUE(fs.WriteFileAtomically(path, "old"));
    // A file that is open without delete sharing cannot be replaced.
    HANDLE held =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The held handle blocks the replacement. The write returns false, the old content stays, and
    // no temporary file is left behind.
    EXPECT_FALSE(fs.WriteFileAtomically(path, "new"));
    CloseHandle(held);
    std::string bytes;
    ASSERT_TRUE(fs.ReadWholeFile(path, &bytes));
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(FolderContents(), std::vector<std::wstring>{L"b.ini"});
    // A parent folder that does not exist also makes the write fail.
    EXPECT_FALSE(fs.WriteFileAtomically(SettingsFolder() + L"missing\\c.ini", "x"));
}

TEST_F(Win32Files, FoldersAndApplicationData) {
    // Creating an existing folder returns false. A trailing separator is accepted, and FileExists
    // is false for a folder.
    EXPECT_FALSE(fs.CreateFolder(SettingsFolder())) << "exists already";
    EXPECT_TRUE(fs.CreateFolder(SettingsFolder() + L"config\\"));
    EXPECT_FALSE(fs.FileExists(SettingsFolder() + L"config"));
    std::wstring appData = PlatformFileSystem().AppDataFolder();
    EXPECT_FALSE(appData.empty());
    EXPECT_NE(appData.find(L"AppData\\Roaming"), std::wstring::npos)
        << std::string(appData.begin(), appData.end());
}

TEST_F(Win32Files, SameFileSeesThroughShortNames) {
    const std::wstring path = SettingsFolder() + L"Long profile name.gkp";
    ASSERT_TRUE(fs.WriteFileAtomically(path, "x"));
    ASSERT_TRUE(fs.WriteFileAtomically(SettingsFolder() + L"Another.gkp", "x"));
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameW(path.c_str(), shortPath, MAX_PATH), 0u);
    // Stops the test when the volume gives no short name, since there would be nothing to compare.
    ASSERT_NE(std::wstring(shortPath), path) << "no short name to test with";
    wchar_t shortFolder[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameW(SettingsFolder().c_str(), shortFolder, MAX_PATH), 0u);
    // Files, folders, and paths mixing short and long parts must all match their long names.
    EXPECT_TRUE(fs.SameFile(path, shortPath));
    EXPECT_TRUE(fs.SameFile(SettingsFolder(), shortFolder)) << "folders too";
    EXPECT_TRUE(fs.SameFile(std::wstring(shortFolder) + L"Long profile name.gkp", path));
    EXPECT_FALSE(fs.SameFile(path, SettingsFolder() + L"Another.gkp"));
    EXPECT_FALSE(fs.SameFile(path, SettingsFolder() + L"Missing.gkp"));
}

} // namespace
