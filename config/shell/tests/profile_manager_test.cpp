/*
 * Tests the profile-manager dialog's logic without any window: the fields it starts with, how it
 * stores the name and the linked program back into a profile record, and how it judges a program
 * chosen by browsing. The fixture gives each profile a name and a link, leaving profile 1
 * unlinked, so DecideBrowse can meet a program already linked to another profile. Text limits are
 * counted in UTF-16 units: 249 for the name and 499 for the path, each followed by a terminating
 * zero.
 */
#include "config/shell/profile_manager.h"
#include "settings/testing/sample_block.h"
#include "settings/text_utf16.h"

#include <gtest/gtest.h>

namespace {

class ProfileManager : public ::testing::Test {
protected:
    // links[p] becomes profile p's GameFile and "Profile p" its name; profile 1's link is empty.
    ProfileManager() : block(MakeSampleBlock(1)) {
        const wchar_t* links[] = {L"C:\\Games\\Orbit.exe", L"", L"D:\\Tools\\Edit.exe",
                                  L"C:\\Games\\Drift.exe"};
        for (int p = 0; p < kProfileCount; ++p) {
            SetFieldText(block->profiles[p].GameFile, links[p]);
            SetFieldText(block->profiles[p].ProFileName, L"Profile " + std::to_wstring(p));
        }
    }
    std::unique_ptr<SettingsBlock> block;
};

TEST_F(ProfileManager, StartFields) {
    // kProfileManEditCurrent copies the record's name and link. kProfileManStartEmpty leaves both
    // fields empty whatever the record holds.
    ProfileManagerFields current = StartProfileManager(block->profiles[2], kProfileManEditCurrent);
    EXPECT_EQ(current.name, L"Profile 2");
    EXPECT_EQ(current.path, L"D:\\Tools\\Edit.exe");
    ProfileManagerFields empty = StartProfileManager(block->profiles[2], kProfileManStartEmpty);
    EXPECT_EQ(empty.name, L"");
    EXPECT_EQ(empty.path, L"");
}

TEST_F(ProfileManager, OkWithEmptyFieldsClearsNameAndLink) {
    ProfileManagerFields empty = StartProfileManager(block->profiles[0], kProfileManStartEmpty);
    // Empty fields are stored as empty, so OK clears the name and the link rather than keeping the
    // old values.
    StoreProfileManagerFields(block->profiles[0], empty.name, empty.path);
    EXPECT_EQ(FieldText(block->profiles[0].ProFileName), L"");
    EXPECT_EQ(FieldText(block->profiles[0].GameFile), L"");
}

// 249 and 499 units fit whole, 250 and 500 lose one unit, and 100000 lose everything past the
// limit. In the last row, 248 units plus a two-unit character would need 250, so the character is
// dropped whole and no half of a surrogate pair is stored.
TEST_F(ProfileManager, TooLongTextIsCutToItsFieldAndTerminated) {
    const std::wstring astral = L"\U0001F3AE"; // two UTF-16 units
    const struct {
        std::wstring name;
        std::wstring path;
        std::wstring storedName;
        std::wstring storedPath;
    } cases[] = {
        {std::wstring(249, L'N'), std::wstring(499, L'P'), std::wstring(249, L'N'), std::wstring(499, L'P')},
        {std::wstring(250, L'N'), std::wstring(500, L'P'), std::wstring(249, L'N'), std::wstring(499, L'P')},
        {std::wstring(100000, L'N'), std::wstring(100000, L'P'), std::wstring(249, L'N'),
         std::wstring(499, L'P')},
        {std::wstring(248, L'N') + astral, std::wstring(498, L'P') + astral, std::wstring(248, L'N'),
         std::wstring(498, L'P')},
    };
    for (const auto& c : cases) {
        StoreProfileManagerFields(block->profiles[1], c.name, c.path);
        EXPECT_EQ(FieldText(block->profiles[1].ProFileName), c.storedName);
        EXPECT_EQ(FieldText(block->profiles[1].GameFile), c.storedPath);
        // The zero right after the stored text shows the field is terminated even when the input
        // filled it.
        EXPECT_EQ(block->profiles[1].ProFileName[c.storedName.size()], 0);
        EXPECT_EQ(block->profiles[1].GameFile[c.storedPath.size()], 0);
    }
}

TEST_F(ProfileManager, Browse) {
    using B = BrowseOutcome;
    const struct {
        int edited;
        std::wstring path;
        std::wstring nameBox;
        B outcome;
        bool setName;
        std::wstring name;
        const char* what;
    } cases[] = {
        {1, L"C:\\Games\\Orbit.exe", L"", B::LinkedToOtherProfile, false, L"", "linked to profile 0"},
        {1, L"c:\\GAMES\\orbit.EXE", L"", B::LinkedToOtherProfile, false, L"", "in other letter case"},
        {0, L"C:\\Games\\Orbit.exe", L"", B::Accepted, true, L"Orbit", "the current profile's own link"},
        {1, L"C:\\Games\\New.exe", L"", B::Accepted, true, L"New", "empty name box: the file title"},
        {1, L"C:\\Games\\New.exe", L"MY NAME", B::Accepted, false, L"", "a typed name stays"},
        {1, L"C:\\Games\\Orbit.exe.bak", L"", B::Accepted, true, L"Orbit.exe",
         "only the last extension goes"},
        {1, L"", L"", B::NoFile, false, L"", "no file"},
        {3, L"C:\\Games\\Drift.exe", L"", B::Accepted, true, L"Drift", "profile 3 edited: its own link"},
        {2, L"C:\\Games\\Drift.exe", L"", B::LinkedToOtherProfile, false, L"", "profile 3's link"},
        {1, L"C:\\" + std::wstring(492, L'x') + L".exe", L"", B::Accepted, true, std::wstring(492, L'x'),
         "499 characters fit"},
        {1, L"C:\\" + std::wstring(493, L'x') + L".exe", L"", B::PathTooLong, false, L"", "500 do not"},
        {1, L"C:\\" + std::wstring(491, L'x') + L"\U0001F3AE.exe", L"", B::PathTooLong, false, L"",
         "a character outside the basic plane counts twice"},
    };
    for (const auto& c : cases) {
        // setName tells the caller whether to overwrite the name box. d.path is checked only for
        // accepted rows and d.name only when setName is expected.
        const BrowseDecision d = DecideBrowse(*block, c.edited, c.path, c.nameBox);
        EXPECT_EQ(d.outcome, c.outcome) << c.what;
        EXPECT_EQ(d.setName, c.setName) << c.what;
        if (c.outcome == B::Accepted) {
            EXPECT_EQ(d.path, c.path) << c.what;
        }
        if (c.setName) {
            EXPECT_EQ(d.name, c.name) << c.what;
        }
    }
}

TEST_F(ProfileManager, TheEditedProfileIsFixedWhenTheDialogOpens) {
    // The dialog opened on profile 2; the keyboard then switched to profile 0.
    block->CurrentProfile = 0;
    // The edited profile is passed in as 2, so profile 2's own link is still accepted and profile
    // 0's link is still another profile's, although CurrentProfile is now 0.
    EXPECT_EQ(DecideBrowse(*block, 2, L"D:\\Tools\\Edit.exe", L"").outcome, BrowseOutcome::Accepted);
    EXPECT_EQ(DecideBrowse(*block, 2, L"C:\\Games\\Orbit.exe", L"").outcome,
              BrowseOutcome::LinkedToOtherProfile);
}

} // namespace
