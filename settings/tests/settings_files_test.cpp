/*
 * Exercises the settings storage: Config.ini plus four UTF-16LE profile files under the
 * application-data folder, read and written through InitSetting, LoadSettings, SaveSettings,
 * UpdateSettings, ReadProfileFile, WriteProfileFile and the Config.ini side keys. Each test gets a
 * fresh TempSettingsFolder, whose Files() logs reads and writes and can be made to fail them, and
 * a DiagCapture that collects the diagnostic lines the code emits. FirstStart and MakeFolders
 * prepare the folder. Numbered sample blocks give distinct contents, and zero blocks show what a
 * load fills in. Records are compared byte for byte, after ExpectSameStoredFields blanks the parts
 * the profile files do not keep.
 */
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

namespace {

// Paths relative to SettingsFolder(), with backslash separators; index p is the file of
// profiles[p].
const wchar_t* const kProfileFiles[] = {L"config\\Default0.gkp", L"config\\Default1.gkp",
                                        L"config\\Default2.gkp", L"config\\Default3.gkp"};

// Parses the raw bytes into a separate IniDocument, so a test sees what was written to disk and
// not what LoadSettings kept in a block.
IniDocument ParseFile(const TempSettingsFolder& folder, const std::wstring& relative) {
    IniDocument doc;
    doc.ParseBytes(folder.Read(relative));
    return doc;
}

// Decodes the stored bytes as INI text and converts them to UTF-8, so tests can search whole lines
// such as "\r\nLtFlag=5\r\n" with std::string::find.
std::string Utf8OfFile(const TempSettingsFolder& folder, const std::wstring& relative) {
    return Utf8FromUtf16(DecodeIniBytes(folder.Read(relative)));
}

// The profile file stores every field except the reserved words, and the
// names only up to their terminators.
void ExpectSameStoredFields(ProfileRecord a, ProfileRecord b, int profile) {
    // Names are compared as text up to their terminators first, because bytes past a terminator
    // are never stored and may differ.
    EXPECT_EQ(FieldText(a.ProFileName), FieldText(b.ProFileName)) << "profile " << profile;
    EXPECT_EQ(FieldText(a.GameFile), FieldText(b.GameFile)) << "profile " << profile;
    // One call per record zeroes both name arrays, which only works because GameFile directly
    // follows ProFileName in the record.
    std::memset(a.ProFileName, 0, sizeof a.ProFileName + sizeof a.GameFile);
    std::memset(b.ProFileName, 0, sizeof b.ProFileName + sizeof b.GameFile);
    // Reserved words and padding are zeroed on both sides because the profile file never stores
    // them, so whatever a sample block put there cannot show up as a difference.
    a.Reserved1520 = b.Reserved1520 = 0;
    a.Reserved1548 = b.Reserved1548 = 0;
    a.Reserved26680 = b.Reserved26680 = 0;
    a.Padding1710[0] = b.Padding1710[0] = a.Padding1710[1] = b.Padding1710[1] = 0;
    // Every other byte must then match exactly. The records arrive by value, so the callers'
    // blocks are left untouched.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "profile " << profile;
}

class SettingsFiles : public ::testing::Test {
protected:
    // The service's first start in an empty folder: folders and factory files.
    void FirstStart() {
        // A zero block is enough because the first start writes factory data into it. Clearing the
        // captured lines and the file log afterwards leaves each test with only its own output.
        InitSetting(*MakeZeroBlock());
        diag.Clear();
        folder.Files().ClearLog();
    }
    // Creates the folder and its config subfolder but no files, for tests that must start without
    // factory files.
    void MakeFolders() {
        ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder()));
        ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder() + L"config"));
    }

    TempSettingsFolder folder;
    DiagCapture diag;
};

// The folder ends in a separator, so callers append relative names such as L"Config.ini" directly.
TEST_F(SettingsFiles, FolderIsBelowApplicationData) {
    EXPECT_EQ(SettingsFolder(), folder.AppData() + L"\\Dravex Orsel RGB\\");
}

TEST_F(SettingsFiles, FirstStartCreatesFolderAndFactoryFiles) {
    auto block = MakeSampleBlock(1);
    InitSetting(*block);
    EXPECT_EQ(diag.Lines(), (std::vector<std::wstring>{L"InitSetting\n", L"CreateDirectory config!\n"}));
    EXPECT_TRUE(folder.Exists(L"Config.ini"));
    for (const wchar_t* f : kProfileFiles) {
        EXPECT_TRUE(folder.Exists(f)) << f;
        // Every profile file starts with the bytes FF FE.
        EXPECT_EQ(folder.Read(f).substr(0, 2), "\xFF\xFE") << "UTF-16LE with a byte-order mark";
    }
    // ResetAllProfiles applied to a second copy of the same sample gives what InitSetting should
    // have left in the block.
    auto factory = MakeSampleBlock(1);
    ResetAllProfiles(*factory);
    EXPECT_EQ(block->CurrentProfile, 0);
    EXPECT_EQ(std::memcmp(&block->profiles, &factory->profiles, sizeof factory->profiles), 0);
    // Loading into a zero block proves the files hold the factory data, not just the block that
    // was passed in.
    auto loaded = MakeZeroBlock();
    LoadSettings(*loaded);
    EXPECT_EQ(loaded->CurrentProfile, 0);
    EXPECT_EQ(loaded->tail.KeyboardPlugIn, block->tail.KeyboardPlugIn);
    for (int p = 0; p < kProfileCount; ++p) {
        ExpectSameStoredFields(loaded->profiles[p], factory->profiles[p], p);
    }

    // A second start finds the folder and loads from it. Its profiles, reserved bytes included,
    // must equal those of the earlier load.
    diag.Clear();
    auto again = MakeZeroBlock();
    InitSetting(*again);
    EXPECT_EQ(diag.Lines(), (std::vector<std::wstring>{L"InitSetting\n", L"Path exsit!\n"}));
    EXPECT_EQ(std::memcmp(&again->profiles, &loaded->profiles, sizeof loaded->profiles), 0);
}

TEST_F(SettingsFiles, RoundTripKeepsEveryStoredField) {
    auto block = MakeSampleBlock(7);
    MakeFolders();
    // Only the folders exist here, so SaveSettings must create every file itself and still return
    // 1.
    EXPECT_EQ(SaveSettings(*block), 1);
    auto loaded = MakeZeroBlock();
    EXPECT_EQ(LoadSettings(*loaded), 1);
    EXPECT_EQ(loaded->CurrentProfile, block->CurrentProfile);
    EXPECT_EQ(loaded->tail.KeyboardPlugIn, 1);
    for (int p = 0; p < kProfileCount; ++p) {
        ExpectSameStoredFields(loaded->profiles[p], block->profiles[p], p);
    }
    // The normal save and load path emits no diagnostics at all.
    EXPECT_TRUE(diag.Lines().empty());
}

TEST_F(SettingsFiles, SaveWritesConfigAndFourProfileFilesOnly) {
    FirstStart();
    auto block = MakeSampleBlock(3);
    EXPECT_EQ(SaveSettings(*block), 1);
    // The expected order of writes: Config.ini first, then Default0 to Default3.
    std::vector<std::wstring> expected{SettingsFolder() + L"Config.ini"};
    for (const wchar_t* f : kProfileFiles) {
        expected.push_back(SettingsFolder() + f);
    }
    EXPECT_EQ(folder.Files().Writes(), expected);

    // A file whose content did not change is not rewritten.
    folder.Files().ClearLog();
    // One field of profile 1 changes, so only that file differs; Config.ini and the other three
    // profile files are left unwritten.
    block->profiles[1].LtColor += 1;
    EXPECT_EQ(SaveSettings(*block), 1);
    EXPECT_EQ(folder.Files().Writes(), std::vector<std::wstring>{SettingsFolder() + kProfileFiles[1]});
}

TEST_F(SettingsFiles, LoadParsesEachFileOnceAndWritesConfigOnce) {
    FirstStart();
    auto block = MakeSampleBlock(4);
    // The files come from sample 5. Block 4 is overwritten by the load, which then copies what it
    // read into Config.ini.
    SaveSettings(*MakeSampleBlock(5));
    folder.Files().ClearLog();
    LoadSettings(*block);
    // Five reads, one each for Config.ini and the four profile files, with no file parsed twice.
    EXPECT_EQ(folder.Files().reads.size(), 5u);
    EXPECT_EQ(folder.Files().Writes(), std::vector<std::wstring>{SettingsFolder() + L"Config.ini"});
    IniDocument config = ParseFile(folder, L"Config.ini");
    for (int p = 0; p < kProfileCount; ++p) {
        // Builds the section and key name from the digit, e.g. p = 2 gives u'0' + 2 = u'2', so
        // both are u"Default2".
        std::u16string name = u"Default" + std::u16string(1, static_cast<char16_t>(u'0' + p));
        ProfileRecord copy{};
        // Config.ini keeps each loaded record whole under that section and key, so the copy
        // matches byte for byte, reserved words included, unlike the profile file.
        EXPECT_TRUE(config.GetStruct(name, name, &copy, sizeof copy)) << p;
        EXPECT_EQ(std::memcmp(&copy, &block->profiles[p], sizeof copy), 0) << p;
    }
}

TEST_F(SettingsFiles, MissingProfileFileGivesFactoryDefaultsAndNoDefaultSection) {
    MakeFolders();
    SaveSettings(*MakeSampleBlock(8));
    ASSERT_TRUE(folder.Remove(kProfileFiles[2]));
    auto loaded = MakeSampleBlock(9);
    // The expected record starts from sample 9's own content, so any bytes that ResetProfile
    // leaves alone stay as they were in the loaded block.
    ProfileRecord expected = loaded->profiles[2];
    ResetProfile(expected, 2);
    LoadSettings(*loaded);
    auto saved = MakeSampleBlock(8);
    // The profile whose file is gone gets factory values for slot 2, while the other three come
    // from their files.
    EXPECT_EQ(std::memcmp(&loaded->profiles[2], &expected, sizeof(ProfileRecord)), 0);
    for (int p : {0, 1, 3}) {
        ExpectSameStoredFields(loaded->profiles[p], saved->profiles[p], p);
    }
    IniDocument config = ParseFile(folder, L"Config.ini");
    // Config.ini gets a Default section only for profiles whose file was read.
    EXPECT_TRUE(config.HasSection(u"Default1"));
    EXPECT_FALSE(config.HasSection(u"Default2"));
    // A load does not recreate the missing file.
    EXPECT_FALSE(folder.Exists(kProfileFiles[2]));
}

TEST_F(SettingsFiles, DamagedMacroSlotKeepsItsPreviousContent) {
    FirstStart();
    auto block = MakeSampleBlock(10);
    SaveSettings(*block);
    std::string text = Utf8OfFile(folder, kProfileFiles[0]);
    size_t at = text.find("MacroKeyInfo7=");
    ASSERT_NE(at, std::string::npos);
    // Offset 14 skips the key "MacroKeyInfo7=" (14 characters), and 40 more lands inside its
    // value. That character is flipped between '0' and '1'; any other character becomes '0'.
    char& digit = text[at + 14 + 40];
    digit = digit == '0' ? '1' : '0';
    folder.Write(kProfileFiles[0], text);

    auto loaded = MakeSampleBlock(11);
    // Taken from sample 11 before the load: the damaged slot must keep the block's previous bytes,
    // neither zeroed nor filled from the damaged text.
    const MacroKeyInfo before = loaded->profiles[0].MacroKeyInfo[7];
    LoadSettings(*loaded);
    EXPECT_EQ(std::memcmp(&loaded->profiles[0].MacroKeyInfo[7], &before, sizeof before), 0);
    // The damage stays within that one key. Every other slot, and the other fields of the same
    // file, still load from it.
    for (int s = 0; s < kMacroSlotCount; ++s) {
        if (s != 7) {
            EXPECT_EQ(std::memcmp(&loaded->profiles[0].MacroKeyInfo[s], &block->profiles[0].MacroKeyInfo[s],
                                  sizeof(MacroKeyInfo)),
                      0)
                << s;
        }
    }
    EXPECT_EQ(loaded->profiles[0].LtColor, block->profiles[0].LtColor);
    EXPECT_EQ(std::memcmp(loaded->profiles[0].apmLightInfo, block->profiles[0].apmLightInfo, 16), 0);
}

TEST_F(SettingsFiles, KeyNamesAsWrittenAndAsRead) {
    FirstStart();
    auto block = MakeSampleBlock(12);
    block->profiles[0].LtFlag = 5;
    SaveSettings(*block);
    std::string text = Utf8OfFile(folder, kProfileFiles[0]);
    // The writer spells the keys exactly "LtFlag" and "standardkey", and never "standardKey".
    EXPECT_NE(text.find("\r\nLtFlag=5\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nstandardkey="), std::string::npos);
    EXPECT_EQ(text.find("standardKey"), std::string::npos);
    auto loaded = MakeZeroBlock();
    LoadSettings(*loaded);
    EXPECT_EQ(loaded->profiles[0].LtFlag, 5);
    // kKeyPositionCount bytes of the key table come back unchanged.
    EXPECT_EQ(std::memcmp(loaded->profiles[0].standardkey, block->profiles[0].standardkey, kKeyPositionCount),
              0);
}

TEST_F(SettingsFiles, HandWrittenProfileFile) {
    // A file in the system code page, with odd blanks, case and a missing key.
    std::string file = "[setting]\r\n"
                       " ProFileName = Caf\xE9 \r\n"
                       "LTFLAG = 3\r\n"
                       "pollingrate=\r\n"
                       "MediaOption=0x10\r\n";
    // The record is a sample block, so fields the file sets can be told apart from fields it
    // leaves alone.
    auto record = MakeSampleBlock(13);
    ProfileRecord& r = record->profiles[0];
    const ProfileRecord before = r;
    MakeFolders();
    ASSERT_TRUE(folder.Write(L"import.gkp", file));
    // The section name in lower case and the blanks around names and values still parse. Key names
    // match regardless of case (LTFLAG, pollingrate).
    EXPECT_EQ(ReadProfileFile(r, SettingsFolder() + L"import.gkp"), 1);
    // The byte E9 is read through the system code page, and the trailing blank is dropped.
    EXPECT_EQ(FieldText(r.ProFileName), L"Caf\u00E9");
    EXPECT_EQ(r.LtFlag, 3);
    // An empty value reads as -1, and "0x10" is taken as hexadecimal, giving 16.
    EXPECT_EQ(r.PollingRate, -1);
    EXPECT_EQ(r.MediaOption, 16);
    // A key the file lacks also reads as -1, and a missing string becomes empty rather than
    // keeping the sample's text.
    EXPECT_EQ(r.iRGBRed, -1);
    EXPECT_EQ(FieldText(r.GameFile), L"");
    // Macro slots that have no key in the file keep their previous contents.
    EXPECT_EQ(std::memcmp(r.MacroKeyInfo, before.MacroKeyInfo, sizeof r.MacroKeyInfo), 0);
    // A file that does not exist gives 0.
    EXPECT_EQ(ReadProfileFile(r, SettingsFolder() + L"absent.gkp"), 0);
}

TEST_F(SettingsFiles, OverlongStringsAreCutToTheirFields) {
    // The file starts with a UTF-8 byte-order mark, which must be accepted. The name has 300
    // characters and the game file 600, both beyond their fields.
    std::string file = "\xEF\xBB\xBF[Setting]\r\nProFileName=" + std::string(300, 'n') +
                       "\r\nGameFile=" + std::string(600, 'g') + "\r\n";
    MakeFolders();
    folder.Write(L"long.gkp", file);
    auto block = MakeZeroBlock();
    ProfileRecord& r = block->profiles[0];
    // Filling the record with 0x41 bytes proves the terminators are written by the reader and not
    // left over from zeroed memory.
    std::memset(&r, 0x41, sizeof r);
    ReadProfileFile(r, SettingsFolder() + L"long.gkp");
    // Names are cut to 249 characters plus a terminator in the 250-wide ProFileName, and to 499
    // plus one in GameFile.
    EXPECT_EQ(FieldText(r.ProFileName), std::wstring(249, L'n'));
    EXPECT_EQ(r.ProFileName[249], 0);
    EXPECT_EQ(FieldText(r.GameFile), std::wstring(499, L'g'));
    EXPECT_EQ(r.GameFile[499], 0);
}

TEST_F(SettingsFiles, NamesInAnyScriptSurviveASave) {
    FirstStart();
    auto block = MakeSampleBlock(14);
    // The last character lies outside the Basic Multilingual Plane and takes two UTF-16 units in
    // the file.
    SetFieldText(block->profiles[3].ProFileName, L"\u6210\u529F \U0001F3AE");
    EXPECT_EQ(SaveSettings(*block), 1);
    auto loaded = MakeZeroBlock();
    LoadSettings(*loaded);
    EXPECT_EQ(FieldText(loaded->profiles[3].ProFileName), L"\u6210\u529F \U0001F3AE");
}

// A value lives on one line; blanks around a name and enclosing quotes, which the
// reader would drop, are kept by quoting: a name comes back as it was saved, so it
// no longer changes a little at every save.
TEST_F(SettingsFiles, NamesComeBackAsTheyWereSaved) {
    // A CR or an LF each becomes one blank, so CRLF becomes two. Surrounding blanks, tabs, U+3000
    // and quotes of either kind come back unchanged, alone or unbalanced.
    const struct {
        const wchar_t* saved;
        const wchar_t* loaded;
    } cases[] = {
        {L"Race\rDay", L"Race Day"},
        {L"Race\nDay", L"Race Day"},
        {L"Race\r\nDay", L"Race  Day"},
        {L"Racing\r", L"Racing "},
        {L"  Racing  ", L"  Racing  "},
        {L"\tRacing\u3000", L"\tRacing\u3000"},
        {L"\"Racing\"", L"\"Racing\""},
        {L"'Racing'", L"'Racing'"},
        {L"' \"Racing\" '", L"' \"Racing\" '"},
        {L"\"\"", L"\"\""},
        {L"\"", L"\""},
        {L" ", L" "},
        {L"\"Racing", L"\"Racing"},
        {L"Racing'", L"Racing'"},
        {L"\"Racing'", L"\"Racing'"},
        {L"Ra \"cing\" day", L"Ra \"cing\" day"},
    };
    MakeFolders();
    const std::wstring path = SettingsFolder() + L"names.gkp";
    for (const auto& c : cases) {
        auto block = MakeSampleBlock(22);
        // The same text goes into both fields. Profile 0 is written and profile 1 read back, so
        // the reader fills a record that held other content.
        SetFieldText(block->profiles[0].ProFileName, c.saved);
        SetFieldText(block->profiles[0].GameFile, c.saved);
        ASSERT_EQ(WriteProfileFile(block->profiles[0], path), 1);
        ASSERT_EQ(ReadProfileFile(block->profiles[1], path), 1);
        EXPECT_EQ(FieldText(block->profiles[1].ProFileName), c.loaded) << "name " << Utf8FromWide(c.saved);
        EXPECT_EQ(FieldText(block->profiles[1].GameFile), c.loaded) << "game " << Utf8FromWide(c.saved);
    }
}

// Names as another file may hold them (found by fuzzing): whatever the first read
// gives, every later save and load keeps.
TEST_F(SettingsFiles, ANameReadFromAFileKeepsOverSavesAndLoads) {
    // Each line is read once, and the result must then survive repeated saves and loads unchanged.
    const struct {
        std::string line;
        const wchar_t* read;
    } cases[] = {
        {std::string("ProFileName=\" Racing \"\r\0\0[setting]", 32), L"\" Racing \"\r"},
        {"ProFileName='\" \"C:\\Games\\race.exe\"  '", L"\" \"C:\\Games\\race.exe\"  "},
        {"ProFileName=\"' x '\"", L"' x '"},
    };
    MakeFolders();
    for (const auto& c : cases) {
        ASSERT_TRUE(folder.Write(L"import.gkp", "[Setting]\r\n" + c.line + "\r\n"));
        auto block = MakeSampleBlock(24);
        ASSERT_EQ(ReadProfileFile(block->profiles[0], SettingsFolder() + L"import.gkp"), 1);
        EXPECT_EQ(FieldText(block->profiles[0].ProFileName), c.read);
        std::wstring saved = FieldText(block->profiles[0].ProFileName);
        // After a save, each CR has become a blank, as the next test shows, so that is the value
        // every later round expects.
        std::replace(saved.begin(), saved.end(), L'\r', L' ');
        // Each round writes profiles[round - 1] and reads into profiles[round], so every load
        // feeds the next save.
        for (int round = 1; round <= 3; ++round) {
            ASSERT_EQ(WriteProfileFile(block->profiles[round - 1], SettingsFolder() + L"export.gkp"), 1);
            ASSERT_EQ(ReadProfileFile(block->profiles[round], SettingsFolder() + L"export.gkp"), 1);
            EXPECT_EQ(FieldText(block->profiles[round].ProFileName), saved) << "save " << round;
        }
    }
}

// Lines end at line feeds: a carriage return inside a line of a file is part of the
// name until the next save writes it as a blank.
TEST_F(SettingsFiles, CarriageReturnInsideANameBecomesABlankAtTheNextSave) {
    MakeFolders();
    // Only line feeds end a line, so each CR here belongs to its value.
    ASSERT_TRUE(folder.Write(L"import.gkp", "[Setting]\r\nProFileName=Race\rDay\r\nGameFile=race\r.exe\r\n"));
    auto block = MakeSampleBlock(23);
    ProfileRecord& r = block->profiles[0];
    ASSERT_EQ(ReadProfileFile(r, SettingsFolder() + L"import.gkp"), 1);
    EXPECT_EQ(FieldText(r.ProFileName), L"Race\rDay");
    EXPECT_EQ(FieldText(r.GameFile), L"race\r.exe");
    ASSERT_EQ(WriteProfileFile(r, SettingsFolder() + L"export.gkp"), 1);
    // The export writes each CR as a blank. The whole lines are searched, so neither value spills
    // into another line.
    EXPECT_NE(Utf8OfFile(folder, L"export.gkp").find("\r\nProFileName=Race Day\r\nGameFile=race .exe\r\n"),
              std::string::npos);
    ASSERT_EQ(ReadProfileFile(block->profiles[1], SettingsFolder() + L"export.gkp"), 1);
    EXPECT_EQ(FieldText(block->profiles[1].ProFileName), L"Race Day");
    EXPECT_EQ(FieldText(block->profiles[1].GameFile), L"race .exe");
}

TEST_F(SettingsFiles, FailedWriteIsReportedAndKeepsTheOldFile) {
    FirstStart();
    auto block = MakeSampleBlock(15);
    const std::string before = folder.Read(kProfileFiles[1]);
    diag.Clear();
    // Every write whose path contains "Default1" fails from here on.
    folder.Files().FailWritesContaining(L"Default1");
    auto changed = MakeSampleBlock(16);
    // One failed file makes the whole save return 0, with a single diagnostic line naming that
    // file, and the old bytes stay on disk.
    EXPECT_EQ(SaveSettings(*changed), 0);
    EXPECT_EQ(folder.Read(kProfileFiles[1]), before);
    EXPECT_EQ(diag.Lines(), std::vector<std::wstring>{L"Settings file not written: " + SettingsFolder() +
                                                      kProfileFiles[1] + L"\n"});
    // WriteProfileFile reports the same failure directly, while another path still writes.
    EXPECT_EQ(WriteProfileFile(changed->profiles[1], SettingsFolder() + kProfileFiles[1]), 0);
    EXPECT_EQ(WriteProfileFile(changed->profiles[2], SettingsFolder() + kProfileFiles[2]), 1);
}

TEST_F(SettingsFiles, UnreadableFileIsNeverOverwritten) {
    FirstStart();
    RecordExportName(1, L"kept.gkp");
    const std::string config = folder.Read(L"Config.ini");
    // From here, every read of Config.ini fails.
    folder.Files().FailReadsContaining(L"Config.ini");
    auto block = MakeSampleBlock(20);
    EXPECT_EQ(SaveSettings(*block), 0);
    // Save returns 0 and RecordExportName returns 0, but load still returns 1. Each of the three
    // calls emits one diagnostic line, and Config.ini keeps its bytes.
    EXPECT_EQ(LoadSettings(*block), 1);
    EXPECT_EQ(RecordExportName(2, L"other.gkp"), 0);
    EXPECT_EQ(folder.Read(L"Config.ini"), config);
    EXPECT_EQ(diag.Count(L"Settings file not readable, not written: " + SettingsFolder() + L"Config.ini\n"),
              3);
}

// The service records an apply that did not reach the keyboard beside the settings, so
// that its next start still owes it; the rest of Config.ini stays as it was.
TEST_F(SettingsFiles, ApplyOwedIsKeptInConfigAndWrittenOnlyWhenItChanges) {
    // With no Config.ini, recording false needs no write and returns 1, while recording true
    // returns 0 and creates no file.
    EXPECT_EQ(RecordApplyOwed(false), 1) << "nothing to record";
    EXPECT_EQ(RecordApplyOwed(true), 0) << "no Config.ini is made from this key alone";
    EXPECT_FALSE(folder.Exists(L"Config.ini"));
    FirstStart();
    // Puts a Profile1 key into Config.ini, so the later checks can see that the rest of the file
    // survives.
    RecordExportName(1, L"kept.gkp");
    EXPECT_FALSE(ApplyOwedRecorded()) << "a missing key owes nothing";
    folder.Files().ClearLog();
    // False while the key is missing is already the stored state, so nothing is written.
    EXPECT_EQ(RecordApplyOwed(false), 1);
    EXPECT_TRUE(folder.Files().Writes().empty());
    // Two trues in a row cost one write, because an unchanged value is not rewritten.
    EXPECT_EQ(RecordApplyOwed(true), 1);
    EXPECT_EQ(RecordApplyOwed(true), 1);
    EXPECT_EQ(folder.Files().Writes().size(), 1u);
    EXPECT_TRUE(ApplyOwedRecorded());
    auto block = MakeSampleBlock(21);
    block->CurrentProfile = 2;
    ASSERT_EQ(SaveSettings(*block), 1);
    EXPECT_TRUE(ApplyOwedRecorded()) << "a save of the settings keeps the flag";
    IniDocument config = ParseFile(folder, L"Config.ini");
    // The save rewrote CurrentProfile but kept the export name and the flag.
    EXPECT_EQ(config.GetString(u"Profile1", u"FileName", u"", 8192), u"kept.gkp");
    EXPECT_EQ(config.GetInt(u"Setting", u"CurrentProfile", -1), 2);
    EXPECT_EQ(RecordApplyOwed(false), 1);
    EXPECT_FALSE(ApplyOwedRecorded());
    // After a failed write, the stored value stays false.
    folder.Files().FailWritesContaining(L"Config.ini");
    EXPECT_EQ(RecordApplyOwed(true), 0) << "a failed write is reported";
    EXPECT_FALSE(ApplyOwedRecorded());
}

// A program that owns a few fields writes them over the files as they are now: what the
// other program saved since its block was loaded stays, and its block holds the result.
TEST_F(SettingsFiles, UpdateWritesOnlyTheChangeOverWhatTheFilesHoldNow) {
    FirstStart();
    RecordApplyOwed(true);
    // This block is loaded before the save below, so it holds outdated data when UpdateSettings is
    // called.
    auto stale = MakeZeroBlock();
    LoadSettings(*stale);
    auto saved = MakeSampleBlock(23);
    saved->CurrentProfile = 1;
    ASSERT_EQ(SaveSettings(*saved), 1);

    // The lambda gets what the files hold now: sample 23 with CurrentProfile 1. It changes two
    // fields, the result is written, and it is copied into the block passed in.
    EXPECT_EQ(UpdateSettings(*stale,
                             [](SettingsBlock& files) {
                                 files.CurrentProfile = 3;
                                 files.profiles[2].LtEffectType = 4;
                             }),
              1);
    auto loaded = MakeZeroBlock();
    LoadSettings(*loaded);
    EXPECT_EQ(loaded->CurrentProfile, 3);
    EXPECT_EQ(loaded->profiles[2].LtEffectType, 4);
    // The expected result is the other program's save plus just the one changed field.
    saved->profiles[2].LtEffectType = 4;
    for (int p = 0; p < kProfileCount; ++p)
        ExpectSameStoredFields(loaded->profiles[p], saved->profiles[p], p);
    // The whole block equals a fresh load, reserved bytes included.
    EXPECT_EQ(std::memcmp(stale.get(), loaded.get(), sizeof(SettingsBlock)), 0)
        << "the block holds the files";
    // The apply-owed flag recorded before both saves is still set.
    EXPECT_TRUE(ApplyOwedRecorded());
}

TEST_F(SettingsFiles, SaveWithoutTheFoldersReportsFailure) {
    // Without the folders the save returns 0, emits five diagnostic lines, and leaves no
    // Config.ini behind.
    EXPECT_EQ(SaveSettings(*MakeSampleBlock(19)), 0);
    EXPECT_EQ(diag.Lines().size(), 5u);
    EXPECT_FALSE(folder.Exists(L"Config.ini"));
}

TEST_F(SettingsFiles, ExportNameKeepsTheRestOfConfig) {
    FirstStart();
    auto block = MakeSampleBlock(17);
    // A full path with a non-ASCII character is stored as given.
    EXPECT_EQ(RecordExportName(2, L"C:\\Users\\me\\Desktop\\\u6210.gkp"), 1);
    block->CurrentProfile = 3;
    SaveSettings(*block);
    IniDocument config = ParseFile(folder, L"Config.ini");
    EXPECT_EQ(config.GetString(u"Profile2", u"FileName", u"", 8192), u"C:\\Users\\me\\Desktop\\\u6210.gkp");
    EXPECT_EQ(config.GetInt(u"Setting", u"CurrentProfile", -1), 3);
}

TEST_F(SettingsFiles, SameFileMeansOneFileWhateverItsName) {
    FirstStart();
    FileSystem& fs = ActiveFileSystem();
    const std::wstring profile = SettingsFolder() + L"config\\Default1.gkp";
    const std::wstring linked = SettingsFolder() + L"linked.gkp";
    // Gives the profile file a second name, so the file can be reached through two paths.
    ASSERT_TRUE(MakeLink(profile, linked, false));
    const struct {
        std::wstring a, b;
        bool same;
        const char* what;
    } cases[] = {
        {profile, profile, true, "one spelling"},
        {profile, linked, true, "a second name of the file"},
        {profile, SettingsFolder() + L"config\\.\\Default1.gkp", true, "a folder spelled with ."},
        {SettingsFolder() + L"config\\", SettingsFolder() + L"config", true,
         "a folder, with and without its separator"},
        {profile, SettingsFolder() + L"config\\Default2.gkp", false, "another file of the same content kind"},
        {profile, SettingsFolder() + L"config\\Missing.gkp", false, "a file that does not exist"},
        {SettingsFolder() + L"a.gkp", SettingsFolder() + L"a.gkp", false, "nothing there to be one file"},
    };
    // Each case is checked in both argument orders, so SameFile must give the same answer either
    // way.
    for (const auto& c : cases) {
        EXPECT_EQ(fs.SameFile(c.a, c.b), c.same) << c.what;
        EXPECT_EQ(fs.SameFile(c.b, c.a), c.same) << c.what;
    }
}

TEST_F(SettingsFiles, MissingConfigKeysReadAsMinusOne) {
    MakeFolders();
    // A Config.ini with only its section header and no keys.
    folder.Write(L"Config.ini", "[Setting]\r\n");
    auto block = MakeSampleBlock(18);
    LoadSettings(*block);
    // Missing keys overwrite the sample's values with -1; they are not left alone.
    EXPECT_EQ(block->CurrentProfile, -1);
    EXPECT_EQ(block->tail.KeyboardPlugIn, -1);
}

} // namespace
