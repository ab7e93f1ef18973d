/*
 * Exercises export and import of one profile between the working settings block and a profile file
 * chosen in a dialog. The tests run against a temporary settings folder whose file system logs
 * reads and writes and can be told to fail them. Export writes the chosen file, records its title
 * in Config.ini and keeps a copy in the config folder, and it refuses any path that is one of the
 * settings files, however that path is spelled. Import reads a file into one profile, keeps each
 * field whose key is missing or does not read cleanly, sets that profile's change flags and keeps
 * a copy, but writes no settings file. The text helpers edit a written profile file as UTF-8 to
 * make damaged or partial input.
 */
#include "config/shell/profile_transfer.h"
#include "config/shell/settings_paths.h"
#include "settings/factory_defaults.h"
#include "settings/file_system.h"
#include "settings/ini_document.h"
#include "settings/ini_text.h"
#include "settings/settings_files.h"
#include "settings/testing/diag_capture.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/temp_settings_folder.h"
#include "settings/text_utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    // A failed read is recorded as a test failure and the test goes on with whatever bytes holds;
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ActiveFileSystem().ReadWholeFile(path, &bytes)) << Utf8FromWide(path);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    // ASSERT_TRUE here returns only from this helper, so the calling test goes on after a failed
    // write.
    ASSERT_TRUE(ActiveFileSystem().WriteFileAtomically(path, bytes)) << Utf8FromWide(path);
}

// A profile file's text as UTF-8 for editing, and back as the writer stores it.
std::string TextOf(const std::string& bytes) { return Utf8FromUtf16(DecodeIniBytes(bytes)); }
// Inverse of TextOf: edited UTF-8 text goes back through UTF-16 into the byte form that
// DecodeIniBytes reads.
std::string BytesOf(const std::string& text) { return EncodeIniBytes(Utf16FromUtf8(text)); }

// The value of "key=" at the start of a line, and the text with that value replaced
// (an empty replacement with removeLine drops the line).
size_t ValueStart(const std::string& text, const std::string& key) {
    // Searching for a newline before the key matches it only at the start of a line, so "\nKey="
    // never matches inside "\nXKey=". The returned start skips the newline, the key and the equals
    // sign.
    size_t at = text.find("\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    return at + 1 + key.size() + 1;
}
// The value ends at the first CR or LF. On a last line without a line end this is npos, and substr
// and replace then run to the end of the text.
size_t ValueEnd(const std::string& text, size_t start) { return text.find_first_of("\r\n", start); }
std::string ValueOf(const std::string& text, const std::string& key) {
    size_t start = ValueStart(text, key);
    return text.substr(start, ValueEnd(text, start) - start);
}
std::string WithValue(std::string text, const std::string& key, const std::string& value) {
    size_t start = ValueStart(text, key);
    return text.replace(start, ValueEnd(text, start) - start, value);
}
std::string WithoutLine(std::string text, const std::string& key) {
    // The erase runs from the key's first character through the LF that ends its line, so that
    // line's CR goes too and the neighbouring lines stay whole.
    size_t start = text.find("\n" + key + "=") + 1;
    size_t end = text.find('\n', start) + 1;
    return text.erase(start, end - start);
}

// Fields a profile file stores are those of the source; the reserved words stay.
void ExpectStoredFieldsOf(const ProfileRecord& actual, const ProfileRecord& source,
                          const ProfileRecord& before) {
    // Expected values start from the source, and the reserved words and padding are taken from
    // before, so those fields must keep their values. Only the name and program, compared as text
    // up to their terminators, and the bytes from MediaOption to the end of the record are
    // checked.
    ProfileRecord expected = source;
    expected.Reserved1520 = before.Reserved1520;
    expected.Reserved1548 = before.Reserved1548;
    std::memcpy(expected.Padding1710, before.Padding1710, sizeof expected.Padding1710);
    expected.Reserved26680 = before.Reserved26680;
    EXPECT_EQ(FieldText(actual.ProFileName), FieldText(expected.ProFileName));
    EXPECT_EQ(FieldText(actual.GameFile), FieldText(expected.GameFile));
    const size_t ints = offsetof(ProfileRecord, MediaOption);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&actual) + ints,
                          reinterpret_cast<const char*>(&expected) + ints, sizeof(ProfileRecord) - ints),
              0);
}

class ProfileTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        ActiveFileSystem().AppDataFolder(); // made on first use
        // Files under Elsewhere play the role of paths chosen in the file dialogs, outside the
        // settings folder.
        ASSERT_TRUE(ActiveFileSystem().CreateFolder(folder.AppData() + L"\\Elsewhere"));
        working = MakeSampleBlock(1);
        working->CurrentProfile = 0;
        ClearChangeFlagsForTest();
        // The source uses a different seed from the working block, so imported values can be told
        // apart from kept ones. Its name differs from every file title used, so a test can see the
        // file's name was taken rather than its title.
        source = MakeSampleBlock(7);
        SetFieldText(source->profiles[0].ProFileName, L"Imported name");
    }
    // Zeroes ChangeFlags from its start up to KeyboardPlugIn, leaving that field and any after it
    // alone, so a test sees only the flags its own call sets.
    void ClearChangeFlagsForTest() { std::memset(&working->tail, 0, offsetof(ChangeFlags, KeyboardPlugIn)); }
    std::wstring Elsewhere(const std::wstring& name) const {
        return folder.AppData() + L"\\Elsewhere\\" + name;
    }
    // The source profile as a file, its text for editing.
    std::string SourceText() {
        const std::wstring path = Elsewhere(L"Original.gkp");
        // Writing through the real writer gives a complete file whose keys the editing helpers can
        // find and damage.
        EXPECT_EQ(WriteFreshProfileFile(source->profiles[0], path), 1);
        return TextOf(ReadBytes(path));
    }
    void ExpectOtherProfilesUnchanged(int imported) {
        // Rebuilds the seed-1 sample the fixture started from and compares every other profile
        // byte for byte.
        auto original = MakeSampleBlock(1);
        for (int p = 0; p < kProfileCount; ++p) {
            if (p != imported) {
                EXPECT_EQ(std::memcmp(&working->profiles[p], &original->profiles[p], sizeof(ProfileRecord)),
                          0)
                    << p;
            }
        }
    }

    TempSettingsFolder folder;
    DiagCapture diag;
    std::unique_ptr<SettingsBlock> working;
    std::unique_ptr<SettingsBlock> source;
};

TEST_F(ProfileTransfer, ExportWritesTheFileRecordsItsNameAndKeepsACopy) {
    const std::wstring chosen = Elsewhere(L"Test.gkp");
    ExportResult r = ExportProfile(*working, 1, chosen);
    EXPECT_EQ(r.status, ExportStatus::Exported);
    EXPECT_TRUE(r.nameRecorded);
    EXPECT_TRUE(r.copyKept);
    auto read = MakeZeroBlock();
    ASSERT_EQ(ReadProfileFile(read->profiles[1], chosen), 1);
    // The read record is also passed as before, so its reserved words are compared with themselves
    // and only the fields a file carries are checked.
    ExpectStoredFieldsOf(read->profiles[1], working->profiles[1], read->profiles[1]);
    IniDocument config;
    config.ParseBytes(ReadBytes(SettingsFolder() + L"Config.ini"));
    // Profile index 1 is recorded in section Profile2, so the sections count from 1. The value is
    // the chosen file's title, Test, without folder or extension.
    EXPECT_EQ(config.GetString(u"Profile2", u"FileName", u"", 100), u"Test");
    // The kept copy sits in the config folder under the chosen file's name and matches it byte for
    // byte.
    EXPECT_EQ(ReadBytes(SettingsFolder() + L"config\\Test.gkp"), ReadBytes(chosen));
}

// The chosen file is replaced, not merged: an unknown key in [Setting] and a whole other section
// are gone after the export.
TEST_F(ProfileTransfer, ExportOverAFileLeavesOnlyTheWritersKeys) {
    const std::wstring chosen = Elsewhere(L"Old.gkp");
    WriteBytes(chosen, "[Setting]\r\nExtra=1\r\nProFileName=old\r\n[Other]\r\nX=2\r\n");
    ASSERT_EQ(ExportProfile(*working, 0, chosen).status, ExportStatus::Exported);
    IniDocument doc;
    doc.ParseBytes(ReadBytes(chosen));
    EXPECT_FALSE(doc.HasKey(u"Setting", u"Extra"));
    EXPECT_FALSE(doc.HasSection(u"Other"));
    EXPECT_EQ(doc.GetString(u"Setting", u"ProFileName", u"", 300),
              WideToUtf16(FieldText(working->profiles[0].ProFileName)));
}

TEST_F(ProfileTransfer, ExportNeverWritesOverTheSettingsFiles) {
    // InitSetting creates the settings files, and sequence.dat then gets known bytes so any
    // overwrite would show.
    InitSetting(*MakeZeroBlock());
    WriteBytes(SettingsFolder() + L"sequence.dat", "macros");
    const std::wstring settingsFiles[] = {L"Config.ini",           L"sequence.dat",
                                          L"config\\Default0.gkp", L"config\\Default1.gkp",
                                          L"config\\Default2.gkp", L"config\\Default3.gkp"};
    std::vector<std::string> before;
    for (const std::wstring& f : settingsFiles) {
        before.push_back(ReadBytes(SettingsFolder() + f));
    }
    // Each spelling differs from a settings file only in text: letter case, a slash, a .\config\..
    // detour or a trailing dot. All must be refused, and none may record a name.
    const std::wstring chosen[] = {
        SettingsFolder() + L"config\\Default1.gkp",
        SettingsFolder() + L"CONFIG/default2.GKP",
        SettingsFolder() + L".\\config\\..\\config\\Default3.gkp.",
        SettingsFolder() + L"Config.ini",
        SettingsFolder() + L"SEQUENCE.DAT",
    };
    for (const std::wstring& c : chosen) {
        ExportResult r = ExportProfile(*working, 0, c);
        EXPECT_EQ(r.status, ExportStatus::RefusedSettingsFile) << Utf8FromWide(c);
        EXPECT_FALSE(r.nameRecorded);
    }
    // Named like a profile file, but elsewhere: written, and no copy over profile 2's file.
    ExportResult r = ExportProfile(*working, 0, Elsewhere(L"Default2.gkp"));
    EXPECT_EQ(r.status, ExportStatus::Exported);
    EXPECT_FALSE(r.copyKept);
    EXPECT_FALSE(ReadBytes(Elsewhere(L"Default2.gkp")).empty());
    // Config.ini is left out because the accepted export to Elsewhere records a name in it; every
    // other settings file must still hold its earlier bytes.
    for (size_t i = 0; i < std::size(settingsFiles); ++i) {
        if (settingsFiles[i] != L"Config.ini") {
            EXPECT_EQ(ReadBytes(SettingsFolder() + settingsFiles[i]), before[i])
                << Utf8FromWide(settingsFiles[i]);
        }
    }
    // Loading the settings afresh must give factory profiles, so none of the refused exports
    // reached a profile file.
    auto loaded = MakeZeroBlock();
    LoadSettings(*loaded);
    auto factory = MakeZeroBlock();
    ResetAllProfiles(*factory);
    EXPECT_EQ(std::memcmp(loaded->profiles, factory->profiles, sizeof factory->profiles), 0);
}

TEST_F(ProfileTransfer, ExportToItsOwnCopyNeedsNoCopy) {
    EnsureSettingsFolders();
    const std::wstring chosen = SettingsFolder() + L"config\\Mine.gkp";
    ExportResult r = ExportProfile(*working, 3, chosen);
    EXPECT_EQ(r.status, ExportStatus::Exported);
    // A path already inside the config folder counts as its own kept copy.
    EXPECT_TRUE(r.copyKept);
    auto read = MakeZeroBlock();
    ASSERT_EQ(ReadProfileFile(read->profiles[3], chosen), 1);
    EXPECT_EQ(FieldText(read->profiles[3].ProFileName), FieldText(working->profiles[3].ProFileName));
}

TEST_F(ProfileTransfer, AFailedExportRecordsNothing) {
    // With writes under Elsewhere failing, neither Config.ini nor the copy may appear, so the name
    // is recorded and the copy made only after the chosen file is written.
    folder.Files().FailWritesContaining(L"Elsewhere");
    ExportResult r = ExportProfile(*working, 0, Elsewhere(L"Test.gkp"));
    EXPECT_EQ(r.status, ExportStatus::WriteFailed);
    EXPECT_FALSE(r.nameRecorded);
    EXPECT_FALSE(folder.Exists(L"Config.ini"));
    EXPECT_FALSE(folder.Exists(L"config\\Test.gkp"));
}

TEST_F(ProfileTransfer, ImportReplacesOnlyTheProfileItWasOpenedFor) {
    // The source goes through TextOf and BytesOf unchanged, which also shows the round trip
    // through the editing helpers still gives a readable file.
    WriteBytes(Elsewhere(L"Source.gkp"), BytesOf(SourceText()));
    // Clearing the log leaves only the import's own writes for the check below.
    folder.Files().ClearLog();
    const ProfileRecord before = working->profiles[2];
    ImportResult r = ImportProfile(*working, 2, Elsewhere(L"Source.gkp"));
    ASSERT_EQ(r.status, ImportStatus::Imported);
    EXPECT_TRUE(r.copyKept);
    EXPECT_EQ(r.slotsRefused, 0);
    ExpectStoredFieldsOf(working->profiles[2], source->profiles[0], before);
    EXPECT_EQ(FieldText(working->profiles[2].ProFileName), L"Imported name")
        << "the file's name, not its title";
    ExpectOtherProfilesUnchanged(2);
    EXPECT_EQ(working->CurrentProfile, 0);
    const ChangeFlags& t = working->tail;
    // Only profile 2's macro, light, key-matrix, modify-key and import flags become 1.
    // AdvancedChanged stays 0 for every profile.
    for (int p = 0; p < kFlagProfiles; ++p) {
        const int expected = p == 2;
        for (int i = 0; i < kMacroSlotCount; ++i) {
            EXPECT_EQ(t.MacroChanged[p][i], expected);
        }
        EXPECT_EQ(t.LightChanged[p], expected);
        EXPECT_EQ(t.KeyMatrixChanged[p], expected);
        EXPECT_EQ(t.ModifyKeyChanged[p], expected);
        EXPECT_EQ(t.ImportChanged[p], expected);
        EXPECT_EQ(t.AdvancedChanged[p], 0);
    }
    // Nothing reaches the settings files until an apply; only the copy is written.
    EXPECT_EQ(folder.Files().Writes(), std::vector<std::wstring>{SettingsFolder() + L"Source.gkp"});
    // The import's copy takes the chosen file's name and sits directly in the settings folder, not
    // in config as an export's copy does.
    EXPECT_EQ(ReadBytes(SettingsFolder() + L"Source.gkp"), ReadBytes(Elsewhere(L"Source.gkp")));
}

TEST_F(ProfileTransfer, ImportKeepsWhatDoesNotReadCleanly) {
    std::string text = SourceText();
    // One digit of slot 7 changed: its checksum fails.
    std::string slot7 = ValueOf(text, "MacroKeyInfo7");
    // The character at index 10 becomes 1 if it was 0 and 0 otherwise, so it always changes while
    // the value's length stays the same.
    slot7[10] = slot7[10] == '0' ? '1' : '0';
    text = WithValue(text, "MacroKeyInfo7", slot7);
    // Wrong lengths: two digits short, two digits long.
    std::string keys = ValueOf(text, "standardkey");
    text = WithValue(text, "standardkey", keys.substr(2));
    text = WithValue(text, "MacroKeyInfo3", ValueOf(text, "MacroKeyInfo3") + "00");
    text = WithValue(text, "GKey", "not hexadecimal at all");
    text = WithoutLine(text, "ProFileName");
    WriteBytes(Elsewhere(L"Damaged.gkp"), BytesOf(text));

    const ProfileRecord before = working->profiles[1];
    ImportResult r = ImportProfile(*working, 1, Elsewhere(L"Damaged.gkp"));
    ASSERT_EQ(r.status, ImportStatus::Imported);
    // Every damaged or missing key keeps the profile's earlier value. Slot 8 and iRGBGreen, left
    // undamaged, still come from the file, so each bad key is rejected on its own rather than the
    // whole file.
    const ProfileRecord& now = working->profiles[1];
    EXPECT_EQ(std::memcmp(&now.MacroKeyInfo[7], &before.MacroKeyInfo[7], sizeof(MacroKeyInfo)), 0);
    EXPECT_EQ(std::memcmp(&now.MacroKeyInfo[3], &before.MacroKeyInfo[3], sizeof(MacroKeyInfo)), 0);
    EXPECT_EQ(std::memcmp(now.standardkey, before.standardkey, sizeof now.standardkey), 0);
    EXPECT_EQ(std::memcmp(now.GKey, before.GKey, sizeof now.GKey), 0);
    EXPECT_EQ(std::memcmp(&now.MacroKeyInfo[8], &source->profiles[0].MacroKeyInfo[8], sizeof(MacroKeyInfo)),
              0);
    EXPECT_EQ(now.iRGBGreen, source->profiles[0].iRGBGreen);
    EXPECT_EQ(FieldText(now.ProFileName), FieldText(before.ProFileName))
        << "a missing name keeps the profile's";
}

TEST_F(ProfileTransfer, AFileWithSomeKeysChangesOnlyThose) {
    const ProfileRecord before = working->profiles[2];
    ASSERT_NE(before.iRGBRed, 7);
    ASSERT_NE(before.PollingRate, -1);
    // A hand-written profile: a colour, an empty value and a name; nothing else.
    WriteBytes(Elsewhere(L"Some.gkp"), "[Setting]\r\niRGBRed=7\r\niRGBGreen=\r\nProFileName=Partial\r\n");
    ASSERT_EQ(ImportProfile(*working, 2, Elsewhere(L"Some.gkp")).status, ImportStatus::Imported);
    // Expected is before with only the two values the file supplies cleanly, so the whole-record
    // comparison covers every other field.
    ProfileRecord expected = before;
    expected.iRGBRed = 7;
    SetFieldText(expected.ProFileName, L"Partial");
    const ProfileRecord& now = working->profiles[2];
    EXPECT_EQ(FieldText(now.ProFileName), L"Partial");
    EXPECT_EQ(FieldText(now.GameFile), FieldText(before.GameFile));
    EXPECT_EQ(now.iRGBGreen, before.iRGBGreen) << "an empty value does not read cleanly";
    EXPECT_EQ(now.PollingRate, before.PollingRate);
    EXPECT_EQ(now.ModifyKey[3], before.ModifyKey[3]);
    EXPECT_EQ(std::memcmp(&now, &expected, sizeof expected), 0) << "every key the file lacks keeps its field";
    EXPECT_EQ(working->tail.ImportChanged[2], 1);
    ExpectOtherProfilesUnchanged(2);
}

// A profile exported without a name or a linked program says so with empty values:
// imported, it empties them, unlike an integer left empty.
TEST_F(ProfileTransfer, AnEmptyNameOrPathIsImportedAsEmpty) {
    const ProfileRecord before = working->profiles[1];
    ASSERT_FALSE(FieldText(before.ProFileName).empty());
    ASSERT_FALSE(FieldText(before.GameFile).empty());
    // LtColor is empty too, so a single file shows both cases: the two strings are emptied while
    // the integer keeps its value.
    WriteBytes(Elsewhere(L"Unlinked.gkp"), "[Setting]\r\nProFileName=\r\nGameFile=\r\nLtColor=\r\n");
    ASSERT_EQ(ImportProfile(*working, 1, Elsewhere(L"Unlinked.gkp")).status, ImportStatus::Imported);
    EXPECT_EQ(FieldText(working->profiles[1].ProFileName), L"");
    EXPECT_EQ(FieldText(working->profiles[1].GameFile), L"");
    EXPECT_EQ(working->profiles[1].LtColor, before.LtColor);
}

TEST_F(ProfileTransfer, ImportRefusesASlotWithMoreEventsThanASlotHolds) {
    // 60000 and 51 are over the limit, so those two slots are refused and keep the profile's
    // values. 50 is accepted, which puts the largest count a slot takes at 50.
    source->profiles[0].MacroKeyInfo[5].EventCount = 60000;
    source->profiles[0].MacroKeyInfo[6].EventCount = 51;
    source->profiles[0].MacroKeyInfo[9].EventCount = 50;
    WriteBytes(Elsewhere(L"Counts.gkp"), BytesOf(SourceText()));
    const ProfileRecord before = working->profiles[0];
    ImportResult r = ImportProfile(*working, 0, Elsewhere(L"Counts.gkp"));
    ASSERT_EQ(r.status, ImportStatus::Imported);
    EXPECT_EQ(r.slotsRefused, 2);
    EXPECT_EQ(
        std::memcmp(&working->profiles[0].MacroKeyInfo[5], &before.MacroKeyInfo[5], sizeof(MacroKeyInfo)), 0);
    EXPECT_EQ(
        std::memcmp(&working->profiles[0].MacroKeyInfo[6], &before.MacroKeyInfo[6], sizeof(MacroKeyInfo)), 0);
    EXPECT_EQ(working->profiles[0].MacroKeyInfo[9].EventCount, 50);
}

// A million-character name and a 300000-character path are cut to 249 and 499 units, each followed
// by a zero, the same limits the profile manager applies.
TEST_F(ProfileTransfer, ImportCutsEnormousStrings) {
    std::string text = SourceText();
    text = WithValue(text, "ProFileName", std::string(1000000, 'N'));
    text = WithValue(text, "GameFile", std::string(300000, 'G'));
    WriteBytes(Elsewhere(L"Long.gkp"), BytesOf(text));
    ASSERT_EQ(ImportProfile(*working, 3, Elsewhere(L"Long.gkp")).status, ImportStatus::Imported);
    EXPECT_EQ(FieldText(working->profiles[3].ProFileName), std::wstring(249, L'N'));
    EXPECT_EQ(working->profiles[3].ProFileName[249], 0);
    EXPECT_EQ(FieldText(working->profiles[3].GameFile), std::wstring(499, L'G'));
    EXPECT_EQ(working->profiles[3].GameFile[499], 0);
}

std::string Garbage(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        // One linear congruential step per byte, keeping the state's top eight bits, so each seed
        // gives the same bytes every run.
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

TEST_F(ProfileTransfer, HostileFilesChangeNothing) {
    // Random bytes with or without the UTF-16 byte order mark, nothing at all, configuration keys
    // alone, keys outside [Setting] and a header cut by a zero byte are all NotAProfile.
    // kMaxProfileFileBytes of text after a header is TooLarge.
    const struct {
        const wchar_t* name;
        std::string bytes;
        ImportStatus status;
    } cases[] = {
        {L"garbage.gkp", Garbage(65536, 1), ImportStatus::NotAProfile},
        {L"garbage-bom.gkp", "\xFF\xFE" + Garbage(65537, 2), ImportStatus::NotAProfile},
        {L"empty.gkp", "", ImportStatus::NotAProfile},
        {L"bom.gkp", "\xFF\xFE", ImportStatus::NotAProfile},
        {L"config.gkp", "[Setting]\r\nCurrentProfile=1\r\nKeyboardPlugIn=1\r\n", ImportStatus::NotAProfile},
        {L"other.gkp", "[Other]\r\nProFileName=x\r\niRGBRed=1\r\n", ImportStatus::NotAProfile},
        {L"embedded-zero.gkp", std::string("[Setting]\0ProFileName=x\r\n", 25), ImportStatus::NotAProfile},
        {L"huge.gkp", "[Setting]\r\nProFileName=" + std::string(kMaxProfileFileBytes, 'A'),
         ImportStatus::TooLarge},
    };
    for (const auto& c : cases) {
        WriteBytes(Elsewhere(c.name), c.bytes);
        auto before = MakeSampleBlock(1);
        // The block is copied bytewise, change flags included, so one memcmp shows a refused file
        // changed nothing.
        std::memcpy(before.get(), working.get(), sizeof *before);
        folder.Files().ClearLog();
        ImportResult r = ImportProfile(*working, 1, Elsewhere(c.name));
        EXPECT_EQ(r.status, c.status) << Utf8FromWide(c.name);
        EXPECT_EQ(std::memcmp(working.get(), before.get(), sizeof *before), 0) << Utf8FromWide(c.name);
        EXPECT_TRUE(folder.Files().Writes().empty()) << "no copy of " << Utf8FromWide(c.name);
    }
    // reads lists every path that was read; huge.gkp must be refused without its bytes being read.
    EXPECT_TRUE(std::none_of(folder.Files().reads.begin(), folder.Files().reads.end(),
                             [&](const std::wstring& p) { return p == Elsewhere(L"huge.gkp"); }))
        << "a huge file is not read";
}

TEST_F(ProfileTransfer, AnUnreadableFileChangesNothing) {
    auto before = MakeSampleBlock(1);
    std::memcpy(before.get(), working.get(), sizeof *before);
    EXPECT_EQ(ImportProfile(*working, 1, Elsewhere(L"missing.gkp")).status, ImportStatus::Unreadable);
    WriteBytes(Elsewhere(L"Locked.gkp"), BytesOf(SourceText()));
    folder.Files().FailReadsContaining(L"Locked");
    EXPECT_EQ(ImportProfile(*working, 1, Elsewhere(L"Locked.gkp")).status, ImportStatus::Unreadable);
    // An empty name leaves only the Elsewhere folder itself, which must also report Unreadable.
    EXPECT_EQ(ImportProfile(*working, 1, Elsewhere(L"")).status, ImportStatus::Unreadable) << "a folder";
    EXPECT_EQ(std::memcmp(working.get(), before.get(), sizeof *before), 0);
}

TEST_F(ProfileTransfer, AFailedCopyNeverMakesImportReadAStaleCopy) {
    // A stale file of the same name already sits where the import's copy would go. The copy's
    // write fails, yet the values must come from the chosen file, so copyKept is false while the
    // name and colour are the source's.
    EnsureSettingsFolders();
    auto stale = MakeSampleBlock(9);
    SetFieldText(stale->profiles[3].ProFileName, L"STALE");
    ASSERT_EQ(WriteFreshProfileFile(stale->profiles[3], SettingsFolder() + L"Source.gkp"), 1);
    WriteBytes(Elsewhere(L"Source.gkp"), BytesOf(SourceText()));
    folder.Files().FailWritesContaining(L"Source.gkp");
    ImportResult r = ImportProfile(*working, 2, Elsewhere(L"Source.gkp"));
    ASSERT_EQ(r.status, ImportStatus::Imported);
    EXPECT_FALSE(r.copyKept);
    EXPECT_EQ(FieldText(working->profiles[2].ProFileName), L"Imported name");
    EXPECT_EQ(working->profiles[2].iRGBRed, source->profiles[0].iRGBRed);
}

TEST_F(ProfileTransfer, AProfileIndexOutsideTheBlockIsRefused) {
    // Index 4 is past the last profile and -1 before the first; both are refused before any file
    // is touched.
    EXPECT_EQ(ExportProfile(*working, 4, Elsewhere(L"x.gkp")).status, ExportStatus::InvalidProfile);
    EXPECT_EQ(ImportProfile(*working, -1, Elsewhere(L"x.gkp")).status, ImportStatus::InvalidProfile);
}

// Another spelling of an existing file or folder that no text comparison sees
// through: a hard link to the file, a symbolic link to the folder. Empty when the
// platform cannot make it (symbolic links under Wine).
std::wstring Alias(const std::wstring& target, const std::wstring& alias, bool folder) {
    // SameFile confirms the new link names the target, so a link that cannot be made or that
    // resolves elsewhere gives an empty result.
    return MakeLink(target, alias, folder) && ActiveFileSystem().SameFile(alias, target) ? alias
                                                                                         : std::wstring();
}

TEST_F(ProfileTransfer, ExportKnowsTheSettingsFilesUnderSpellingsTextCannotSee) {
    InitSetting(*MakeZeroBlock());
    const std::wstring profileFile = SettingsFolder() + L"config\\Default1.gkp";
    const std::string before = ReadBytes(profileFile);
    // A hard link leaves no textual trace of Default1.gkp, so refusing it shows export compares
    // files as well as text.
    const std::wstring linkedFile = Alias(profileFile, Elsewhere(L"linked.gkp"), false);
    ASSERT_FALSE(linkedFile.empty()) << "no hard link";
    ExportResult r = ExportProfile(*working, 0, linkedFile);
    EXPECT_EQ(r.status, ExportStatus::RefusedSettingsFile) << "the same file under another name";
    EXPECT_EQ(ReadBytes(profileFile), before);

    const std::wstring settings = SettingsFolder();
    // The trailing separator is dropped from SettingsFolder so that the symbolic link is made to
    // the folder itself.
    const std::wstring linkedFolder =
        Alias(settings.substr(0, settings.size() - 1), Elsewhere(L"settings"), true);
    if (linkedFolder.empty()) {
        GTEST_SKIP() << "no symbolic links to folders here; the short names of the Windows test stand in";
    }
    EXPECT_EQ(ExportProfile(*working, 0, linkedFolder + L"\\config\\Default1.gkp").status,
              ExportStatus::RefusedSettingsFile);
    EXPECT_EQ(ReadBytes(profileFile), before);
    // A profile file not made yet is known by its folder and its name.
    folder.Remove(L"config\\Default3.gkp");
    // DEFAULT3 in other case, reached through the link, has no file to compare with, yet it is
    // still refused and not created.
    EXPECT_EQ(ExportProfile(*working, 0, linkedFolder + L"\\config\\DEFAULT3.gkp").status,
              ExportStatus::RefusedSettingsFile);
    EXPECT_FALSE(folder.Exists(L"config\\Default3.gkp"));
    // Into the config folder through the link: the chosen file is its own copy.
    folder.Files().ClearLog();
    r = ExportProfile(*working, 2, linkedFolder + L"\\config\\Mine.gkp");
    EXPECT_EQ(r.status, ExportStatus::Exported);
    EXPECT_TRUE(r.copyKept);
    // Counting writes whose path contains Mine.gkp shows the file was written once and was not
    // also copied onto itself.
    EXPECT_EQ(std::count_if(folder.Files().Writes().begin(), folder.Files().Writes().end(),
                            [](const std::wstring& w) { return w.find(L"Mine.gkp") != std::wstring::npos; }),
              1)
        << "written once, not copied over itself";
}

// A computer whose application-data folder cannot be determined; folders asked for
// are only noted.
class NoApplicationData : public FileSystem {
public:
    // Every read and write fails and no file exists, so nothing under these conditions can reach a
    // real file.
    bool ReadWholeFile(const std::wstring&, std::string*) const override { return false; }
    bool WriteFileAtomically(const std::wstring&, const std::string&) override { return false; }
    bool FileExists(const std::wstring&) const override { return false; }
    // Folder creation succeeds and only notes the path, so the test can see whether any folder was
    // asked for.
    bool CreateFolder(const std::wstring& path) override {
        folders.push_back(path);
        return true;
    }
    // The condition under test: no application-data folder.
    std::wstring AppDataFolder() override { return std::wstring(); }
    std::vector<std::wstring> folders;
};

TEST(SettingsFolders, NoneAreMadeWhenTheSettingsFolderIsUnknown) {
    NoApplicationData files;
    // The checks below are EXPECTs, so SetFileSystem(nullptr) at the end always runs, even after a
    // failure.
    SetFileSystem(&files);
    EXPECT_EQ(SettingsFolder(), L"");
    // With an empty settings folder, EnsureSettingsFolders must ask for no folder at all.
    EnsureSettingsFolders();
    EXPECT_TRUE(files.folders.empty()) << "a config folder in whatever the current folder is";
    EXPECT_EQ(ProfileDialogFolder(), L"") << "the dialogs open where the system chooses";
    SetFileSystem(nullptr);
}

TEST(ProfileDialogPaths, OpenInTheConfigFolder) {
    TempSettingsFolder folder;
    // The dialogs start in config. Export copies go into config as the title plus .gkp, and import
    // copies go directly into the settings folder.
    EXPECT_EQ(ProfileDialogFolder(), SettingsFolder() + L"config\\");
    EXPECT_EQ(ExportCopyPath(L"Test"), SettingsFolder() + L"config\\Test.gkp");
    EXPECT_EQ(ImportCopyPath(L"Test"), SettingsFolder() + L"Test.gkp");
}

} // namespace
