/*
 * Pins the text-only path helpers that the shell's file dialogs use: taking a file's title,
 * normalising a path, comparing two paths, building a dialog filter and taking the first file of a
 * multiple selection. Every case is a string in and a string or boolean out, so no file on disk is
 * needed.
 */
#include "config/shell/path_text.h"
#include "settings/text_utf16.h"

#include <gtest/gtest.h>

namespace {

// A literal with embedded NULs, all of it.
template <size_t N> std::wstring Nul(const wchar_t (&text)[N]) { return std::wstring(text, N - 1); }

// The title drops everything up to the last backslash, slash or drive colon, and only the last
// extension. A name that is only an extension, or a path ending in a separator, gives an empty
// title.
TEST(PathText, FileTitle) {
    const struct {
        const wchar_t* path;
        const wchar_t* title;
    } cases[] = {
        {L"C:\\Users\\me\\Test.gkp", L"Test"},
        {L"Test.gkp", L"Test"},
        {L"C:Test.gkp", L"Test"},
        {L"D:/a/b/My profile.v2.gkp", L"My profile.v2"},
        {L"C:\\a\\NoExtension", L"NoExtension"},
        {L"C:\\a\\.gkp", L""},
        {L"C:\\a\\", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileTitleOf(c.path), c.title) << Utf8FromWide(c.path);
    }
}

TEST(PathText, Normalized) {
    const struct {
        const wchar_t* path;
        const wchar_t* normal;
    } cases[] = {
        {L"C:\\a\\b.gkp", L"C:\\a\\b.gkp"},
        {L"C:/a//b.gkp", L"C:\\a\\b.gkp"},
        {L"C:\\a\\.\\c\\..\\b.gkp", L"C:\\a\\b.gkp"},
        {L"C:\\..\\..\\b.gkp", L"C:\\b.gkp"},
        {L"C:\\a\\b.gkp.", L"C:\\a\\b.gkp"},
        {L"C:\\a\\b.gkp . ", L"C:\\a\\b.gkp"},
        {L"C:\\a. \\b.gkp", L"C:\\a\\b.gkp"},
        {L"\\\\?\\C:\\a\\b.gkp", L"C:\\a\\b.gkp"},
        {L"\\\\?\\UNC\\srv\\share\\b.gkp", L"\\\\srv\\share\\b.gkp"},
        {L"\\\\srv\\share\\..\\b.gkp", L"\\\\srv\\share\\b.gkp"},
        {L"/tmp/x\\AppData\\Dravex Orsel RGB\\config\\Default1.gkp",
         L"\\tmp\\x\\AppData\\Dravex Orsel RGB\\config\\Default1.gkp"},
        {L"a\\..\\..\\b", L"..\\b"},
        {L"C:a\\b", L"C:a\\b"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizedPath(c.path), c.normal) << Utf8FromWide(c.path);
    }
}

// Letter case is ignored and both sides are normalised first, so slashes, an x\.. detour and a
// trailing dot still match, while a longer extension or a different drive does not.
TEST(PathText, SamePath) {
    EXPECT_TRUE(SamePath(L"C:\\Settings\\config\\Default1.gkp", L"c:/settings/CONFIG/default1.GKP"));
    EXPECT_TRUE(
        SamePath(L"C:\\Settings\\config\\Default1.gkp", L"C:\\Settings\\x\\..\\config\\Default1.gkp."));
    EXPECT_FALSE(SamePath(L"C:\\Settings\\config\\Default1.gkp", L"C:\\Settings\\config\\Default1.gkp2"));
    EXPECT_FALSE(SamePath(L"C:\\Settings\\config\\Default1.gkp", L"D:\\Settings\\config\\Default1.gkp"));
}

// Each | becomes a NUL and the result ends in two NULs. A trailing | in the input does not add a
// third, and an empty input gives just the two NULs.
TEST(PathText, DialogFilter) {
    const std::wstring filter = DialogFilter(L"Gaming Keyboard Profile(*.gkp)|*.GKP|");
    EXPECT_EQ(filter, Nul(L"Gaming Keyboard Profile(*.gkp)\0*.GKP\0\0"));
    EXPECT_EQ(DialogFilter(L"a|b"), Nul(L"a\0b\0\0"));
    EXPECT_EQ(DialogFilter(L""), Nul(L"\0\0"));
}

// A buffer holding one path returns that path. A buffer holding a folder and then names joins the
// folder with the first name, adding a backslash only when the folder lacks one. Buffers without
// their final NULs and an empty buffer are covered too.
TEST(PathText, FirstOfASelection) {
    const struct {
        std::wstring buffer;
        std::wstring first;
    } cases[] = {
        {Nul(L"C:\\Games\\Orbit.exe\0\0"), L"C:\\Games\\Orbit.exe"},
        {Nul(L"C:\\Games\0Orbit.exe\0Drift.exe\0\0"), L"C:\\Games\\Orbit.exe"},
        {Nul(L"C:\\\0Orbit.exe\0Drift.exe\0\0"), L"C:\\Orbit.exe"},
        {Nul(L"C:\\Games\\Orbit.exe"), L"C:\\Games\\Orbit.exe"},
        {Nul(L"C:\\Games\0Orbit.exe"), L"C:\\Games\\Orbit.exe"},
        {std::wstring(), L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstSelectedFile(c.buffer), c.first);
    }
}

} // namespace
