// Our INI codec against the platform's own private-profile functions, which are
// the reference: what we write they read, what they write we read, and both read
// the same odd texts the same way.
#include "settings/ini_document.h"
#include "settings/ini_text.h"
#include "settings/settings_files.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/temp_settings_folder.h"
#include "settings/text_utf16.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The sixteen integer key names, in the same order as the array in ProfileInt, so index i names
// the same field in both places; reordering one list without the other pairs each key with another
// field's value.
const char* const kIntKeys[] = {"MediaOption",   "HDDKeyboard", "LtSwitch",     "LtEffectType",
                                "LtFlag",        "iRGBRed",     "iRGBGreen",    "iRGBBlue",
                                "iCrlSliderPos", "iResponTime", "iLtPulsation", "LtColor",
                                "LtControl",     "LtSaving",    "LtTimeout",    "PollingRate"};

// Copies all sixteen integer fields into a local array in kIntKeys order and returns the i-th one;
// i must be 0 to 15, because nothing checks the bound.
int32_t ProfileInt(const ProfileRecord& r, int i) {
    const int32_t values[] = {r.MediaOption,   r.HDDKeyboard, r.LtSwitch,     r.LtEffectType,
                              r.LtFlag,        r.iRGBRed,     r.iRGBGreen,    r.iRGBBlue,
                              r.iCrlSliderPos, r.iResponTime, r.iLtPulsation, r.LtColor,
                              r.LtControl,     r.LtSaving,    r.LtTimeout,    r.PollingRate};
    return values[i];
}

// Widens each char to one wchar_t on its own, which gives the right text only for ASCII input such
// as the key names above.
std::wstring W(const char* s) { return std::wstring(s, s + std::strlen(s)); }

// The platform keeps recently used files in a cache; drop it before reading a
// file that we changed behind its back.
void FlushProfileCache(const std::wstring& path) {
    // Null section, key and value together with a file name ask the platform to flush its cache
    // for that file; the result is not checked.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
}

// Each test gets a fresh temporary settings folder with a config subfolder, where the profile
// files are written; SetUp stops the test if either folder cannot be made.
struct Fixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder()));
        ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder() + L"config"));
    }
    TempSettingsFolder folder;
};

// Reads every stored field of one profile file back through the platform's reader and compares it
// with the record. Integer reads default to -7, so a key the reader cannot find shows up as a
// mismatch instead of passing silently.
void ExpectPlatformReads(const ProfileRecord& r, const std::wstring& path) {
    FlushProfileCache(path);
    const wchar_t* file = path.c_str();
    wchar_t text[8192];
    // An empty default means that a key the reader cannot find reads back as empty text, which
    // fails against any non-empty field.
    GetPrivateProfileStringW(L"Setting", L"ProFileName", L"", text, 8192, file);
    EXPECT_EQ(std::wstring(text), FieldText(r.ProFileName));
    GetPrivateProfileStringW(L"Setting", L"GameFile", L"", text, 8192, file);
    EXPECT_EQ(std::wstring(text), FieldText(r.GameFile));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntW(L"Setting", W(kIntKeys[i]).c_str(), -7, file)),
                  ProfileInt(r, i))
            << kIntKeys[i];
    }
    for (int i = 0; i < 6; ++i) {
        std::wstring key = L"ModifyKey" + std::to_wstring(i);
        EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntW(L"Setting", key.c_str(), -7, file)),
                  r.ModifyKey[i]);
    }
    uint8_t key[kKeyPositionCount];
    // GetPrivateProfileStructW succeeds only when the stored hex text has exactly the requested
    // size plus its checksum byte, so a length mismatch stops the test here. Key lookup ignores
    // case, so "standardKey" finds the "standardkey" entry.
    ASSERT_TRUE(GetPrivateProfileStructW(L"Setting", L"standardKey", key, sizeof key, file));
    EXPECT_EQ(std::memcmp(key, r.standardkey, sizeof key), 0);
    uint8_t g[8];
    ASSERT_TRUE(GetPrivateProfileStructW(L"Setting", L"GKey", g, sizeof g, file));
    EXPECT_EQ(std::memcmp(g, r.GKey, sizeof g), 0);
    // Each slot is read as one whole MacroKeyInfo and compared byte for byte, padding included.
    for (int s = 0; s < kMacroSlotCount; ++s) {
        MacroKeyInfo m;
        std::wstring name = L"MacroKeyInfo" + std::to_wstring(s);
        ASSERT_TRUE(GetPrivateProfileStructW(L"Setting", name.c_str(), &m, sizeof m, file)) << s;
        EXPECT_EQ(std::memcmp(&m, &r.MacroKeyInfo[s], sizeof m), 0) << s;
    }
    uint8_t light[16];
    ASSERT_TRUE(GetPrivateProfileStructW(L"Setting", L"apmLightInfo", light, sizeof light, file));
    EXPECT_EQ(std::memcmp(light, r.apmLightInfo, sizeof light), 0);
}

// Makes UTF-16LE bytes readable in failure messages. It starts at 2 to skip the byte-order mark,
// keeps only the low byte of each unit and spells CR and LF out. For example, FF FE 41 00 0D 00
// becomes "A\r". A trailing odd byte is dropped by the i + 1 bound.
std::string Printable(const std::string& utf16) {
    std::string out;
    for (size_t i = 2; i + 1 < utf16.size(); i += 2) {
        char c = utf16[i];
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

// What other software does: every key through the platform, one call each.
void WriteKeyByKey(const ProfileRecord& r, const std::wstring& path) {
    const wchar_t* file = path.c_str();
    WritePrivateProfileStringW(L"Setting", L"ProFileName", FieldText(r.ProFileName).c_str(), file);
    WritePrivateProfileStringW(L"Setting", L"GameFile", FieldText(r.GameFile).c_str(), file);
    for (int i = 0; i < 16; ++i) {
        // kIntKeys[4] is written with a trailing space in its name, so reading the file back
        // matches that field only if the blanks around key names are ignored.
        std::wstring name = W(kIntKeys[i]) + (i == 4 ? L" " : L"");
        WritePrivateProfileStringW(L"Setting", name.c_str(), std::to_wstring(ProfileInt(r, i)).c_str(), file);
    }
    for (int i = 0; i < 6; ++i) {
        std::wstring key = L"ModifyKey" + std::to_wstring(i);
        WritePrivateProfileStringW(L"Setting", key.c_str(), std::to_wstring(r.ModifyKey[i]).c_str(), file);
    }
    // The const_casts are there because the platform's struct writer takes a non-const pointer;
    // each struct is stored as hex digits followed by a checksum byte.
    WritePrivateProfileStructW(L"Setting", L"standardkey", const_cast<uint8_t*>(r.standardkey),
                               kKeyPositionCount, file);
    WritePrivateProfileStructW(L"Setting", L"GKey", const_cast<uint8_t*>(r.GKey), 8, file);
    for (int s = 0; s < kMacroSlotCount; ++s) {
        std::wstring name = L"MacroKeyInfo" + std::to_wstring(s);
        WritePrivateProfileStructW(L"Setting", name.c_str(), const_cast<MacroKeyInfo*>(&r.MacroKeyInfo[s]),
                                   sizeof(MacroKeyInfo), file);
    }
    WritePrivateProfileStructW(L"Setting", L"apmLightInfo", const_cast<uint8_t*>(r.apmLightInfo), 16, file);
    // Flushing here makes the next read, by our code or by the platform, see the file as it now is
    // on disk.
    FlushProfileCache(path);
}

// Compares only the fields that profile files store. The name and game path are compared as
// decoded text, so bytes after their terminators may differ without failing.
void ExpectSameStoredFields(const ProfileRecord& a, const ProfileRecord& b) {
    EXPECT_EQ(FieldText(a.ProFileName), FieldText(b.ProFileName));
    EXPECT_EQ(FieldText(a.GameFile), FieldText(b.GameFile));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(ProfileInt(a, i), ProfileInt(b, i)) << kIntKeys[i];
    }
    EXPECT_EQ(std::memcmp(a.ModifyKey, b.ModifyKey, sizeof a.ModifyKey), 0);
    EXPECT_EQ(std::memcmp(a.standardkey, b.standardkey, sizeof a.standardkey), 0);
    EXPECT_EQ(std::memcmp(a.MacroKeyInfo, b.MacroKeyInfo, sizeof a.MacroKeyInfo), 0);
    EXPECT_EQ(std::memcmp(a.GKey, b.GKey, sizeof a.GKey), 0);
    EXPECT_EQ(std::memcmp(a.apmLightInfo, b.apmLightInfo, sizeof a.apmLightInfo), 0);
}

TEST_F(Fixture, PlatformReadsWhatWeWrite) {
    auto block = MakeSampleBlock(21);
    // Names the platform's reader would trim or unquote unless written quoted.
    SetFieldText(block->profiles[1].ProFileName, L"  Racing ");
    SetFieldText(block->profiles[1].GameFile, L"'C:\\Games\\race.exe'");
    SetFieldText(block->profiles[2].ProFileName, L"\"Racing\"");
    SetFieldText(block->profiles[2].GameFile, L"\"C:\\Games\\race.exe");
    // A result of 1 means the save succeeded; it writes one file per profile plus the config file,
    // and both are checked below.
    ASSERT_EQ(SaveSettings(*block), 1);
    for (int p = 0; p < kProfileCount; ++p) {
        ExpectPlatformReads(block->profiles[p], ProfileFilePath(p));
    }
    // The load goes into a zeroed block, so the Default structs in config.ini are compared with
    // exactly what was loaded rather than with the sample, whose unstored fields may differ.
    auto loaded = MakeZeroBlock();
    LoadSettings(*loaded);
    // config.ini holds CurrentProfile, KeyboardPlugIn fixed at 1, and one whole ProfileRecord per
    // profile, under a section and a key that are both named Default<p>.
    const std::wstring config = ConfigIniPath();
    FlushProfileCache(config);
    EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntW(L"Setting", L"CurrentProfile", -7, config.c_str())),
              block->CurrentProfile);
    EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntW(L"Setting", L"KeyboardPlugIn", -7, config.c_str())),
              1);
    for (int p = 0; p < kProfileCount; ++p) {
        std::wstring name = L"Default" + std::to_wstring(p);
        auto copy = MakeZeroBlock();
        // The read succeeds only if the stored struct is exactly sizeof(ProfileRecord) bytes long.
        ASSERT_TRUE(GetPrivateProfileStructW(name.c_str(), name.c_str(), &copy->profiles[0],
                                             sizeof(ProfileRecord), config.c_str()));
        EXPECT_EQ(std::memcmp(&copy->profiles[0], &loaded->profiles[p], sizeof(ProfileRecord)), 0) << p;
    }
}

TEST_F(Fixture, WeReadWhatThePlatformWritesKeyByKey) {
    // A new file from the platform is in the system code page: keep the names to it.
    auto block = MakeSampleBlock(22);
    // A non-ASCII name, so the round trip checks that our reader decodes the code-page file the
    // way the platform encoded it.
    SetFieldText(block->profiles[1].ProFileName, L"Caf\u00E9 \u00BD");
    WriteKeyByKey(block->profiles[1], ProfileFilePath(1));
    // The platform created this file itself, so it must not start with a UTF-16LE byte-order mark.
    EXPECT_NE(folder.Read(L"config\\Default1.gkp").substr(0, 2), "\xFF\xFE");
    auto loaded = MakeZeroBlock();
    // A result of 1 means the file was found and read.
    EXPECT_EQ(ReadProfileFile(loaded->profiles[1], ProfileFilePath(1)), 1);
    ExpectSameStoredFields(loaded->profiles[1], block->profiles[1]);
}

// If a file already starts with a UTF-16LE mark, the platform keeps writing it as UTF-16. Both
// writers start from the same seeded content, and then the bytes must match exactly.
TEST_F(Fixture, UnicodeFileFromThePlatformMatchesOursByteForByte) {
    auto block = MakeSampleBlock(23);
    // Writing only the byte-order mark is what makes the platform treat the new file as Unicode.
    ASSERT_TRUE(folder.Write(L"config\\Default2.gkp", "\xFF\xFE"));
    WritePrivateProfileStringW(L"Extra", L"k", L"v", ProfileFilePath(2).c_str());
    WriteKeyByKey(block->profiles[2], ProfileFilePath(2));
    const std::string platform = folder.Read(L"config\\Default2.gkp");
    // The file is reset to the same [Extra] content, this time encoded by our codec, so that our
    // writer starts from the file the platform started from.
    ASSERT_TRUE(folder.Write(L"config\\Default2.gkp", EncodeIniBytes(u"[Extra]\r\nk=v\r\n")));
    ASSERT_EQ(WriteProfileFile(block->profiles[2], ProfileFilePath(2)), 1);
    const std::string ours = folder.Read(L"config\\Default2.gkp");
    // Compares a readable prefix first, so a failure shows the opening lines side by side, then
    // the sizes, then every byte together with the offset of the first difference.
    EXPECT_EQ(Printable(ours.substr(0, 160)), Printable(platform.substr(0, 160)));
    EXPECT_EQ(ours.size(), platform.size());
    EXPECT_TRUE(ours == platform)
        << "first difference at byte "
        << std::mismatch(ours.begin(), ours.end(), platform.begin(), platform.end()).first - ours.begin();
    auto loaded = MakeZeroBlock();
    ReadProfileFile(loaded->profiles[2], ProfileFilePath(2));
    ExpectSameStoredFields(loaded->profiles[2], block->profiles[2]);
}

// ---- differential reading of generated texts ----

uint32_t Next(uint32_t& s) {
    // A linear congruential step that returns 15 bits (0 to 32767); a given seed always produces
    // the same text, so any failure can be reproduced from its seed.
    s = s * 1103515245u + 12345u;
    return (s >> 16) & 0x7FFF;
}

std::u16string Pick(uint32_t& s, std::initializer_list<const char16_t*> options) {
    size_t i = Next(s) % options.size();
    return *(options.begin() + i);
}

// Builds 3 to 27 lines. Each line is a section header, a comment or blank line, or a key without
// '=' with one chance in nine each, or a key-value pair with six in nine. Padded, malformed and
// differently cased variants push both readers into their edge cases.
std::u16string GeneratedIni(uint32_t seed) {
    uint32_t s = seed;
    std::u16string text;
    int lines = 3 + static_cast<int>(Next(s) % 25);
    for (int i = 0; i < lines; ++i) {
        switch (Next(s) % 9) {
        case 0:
            text += Pick(s, {u"[A]", u"[a]", u"  [B]  ", u"[ A ]", u"[B", u"[A] x", u"[]", u"[B]]"});
            break;
        case 1:
            text += Pick(s, {u"; comment", u"# hash", u"", u"   ", u"\t", u"=", u"=orphan"});
            break;
        case 2:
            text += Pick(s, {u"k", u" K ", u"k2", u"\tk\t", u"num", u"st"});
            break;
        default: {
            text += Pick(s, {u"k", u" K ", u"k2", u"\tk\t", u"num", u"st", u"k=k", u"Num"});
            text += Pick(s, {u"=", u" = ", u"=\t", u"  ="});
            // Chooses the value: numbers with odd signs and prefixes, quoting cases, hex strings
            // of several lengths and cases for struct reads, a run of 20 to 9019 copies of one
            // letter, a short quoted run, or plain text including non-ASCII.
            switch (Next(s) % 8) {
            case 0:
                text += Pick(s, {u"12", u" -5", u"0x1F", u"12abc", u"abc", u"4294967297", u"+7", u"0b11",
                                 u"0o17", u"0X10", u"\"42\"", u"'9'", u" 0x", u"--3"});
                break;
            case 1:
                text += Pick(
                    s, {u"\"quoted\"", u"'single'", u"\"half", u"\"\"", u"\"", u"'mixed\"", u"\" padded \""});
                break;
            case 2:
                text += Pick(s, {u"01ABFFAB", u"01abffab", u"01ABFFAC", u"01ABFF0AB", u"01ABFFAB0", u"0102",
                                 u"01AB FFAB", u"AB", u"00"});
                break;
            case 3:
                text += std::u16string(20 + Next(s) % 9000, static_cast<char16_t>(u'a' + Next(s) % 26));
                break;
            case 4:
                text += u"\"" + std::u16string(3 + Next(s) % 8, u'q') + u"\"";
                break;
            default:
                text += Pick(s, {u"value", u"two words  ", u"a=b", u"caf\u00E9", u"\u6210\u529F", u"x;y"});
                break;
            }
            break;
        }
        }
        // Line endings are mixed, including CR CR LF, so both readers' line splitting is compared
        // as well.
        text += Pick(s, {u"\r\n", u"\n", u"\r\n", u"\r\r\n"});
    }
    return text;
}

// For each of 100 seeds, the generated text is written to a file and IniDocument parses the same
// bytes. Both readers are then asked for every pairing of 6 sections and 9 keys, through string,
// integer and struct reads.
TEST_F(Fixture, DifferentialReadingOfGeneratedTexts) {
    const char16_t* sections[] = {u"A", u"a", u"B", u" A ", u"C", u"B]"};
    const char16_t* keys[] = {u"k", u"K", u"k2", u"num", u"st", u" k ", u"k=k", u"[B", u"missing"};
    // Buffer sizes run from ample down to 2, so each string read also compares how the two readers
    // cut off a value that does not fit.
    const size_t buffers[] = {8192, 30, 9, 5, 4, 2};
    const std::wstring path = SettingsFolder() + L"diff.ini";
    int compared = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        std::u16string text = GeneratedIni(seed);
        // The same text as UTF-16LE, in the system code page and as UTF-8, in turn.
        std::string bytes;
        // Seeds with remainder 0 are encoded as UTF-16LE. Remainder 1 keeps one byte per unit and
        // turns anything above 0xFF into '?'. Remainder 2 is UTF-8 with a byte-order mark.
        if (seed % 3 == 0) {
            bytes = EncodeIniBytes(text);
        } else if (seed % 3 == 1) {
            for (char16_t c : text) {
                bytes += static_cast<char>(c < 0x100 ? c : u'?');
            }
        } else {
            bytes = "\xEF\xBB\xBF" + Utf8FromUtf16(text);
        }
        ASSERT_TRUE(folder.Write(L"diff.ini", bytes));
        FlushProfileCache(path);
        IniDocument doc;
        doc.ParseBytes(bytes);
        for (const char16_t* section : sections) {
            for (const char16_t* key : keys) {
                std::wstring ws = Utf16ToWide(section), wk = Utf16ToWide(key);
                for (size_t n : buffers) {
                    std::vector<wchar_t> buffer(n, L'#');
                    DWORD got = GetPrivateProfileStringW(ws.c_str(), wk.c_str(), L"dflt", buffer.data(),
                                                         static_cast<DWORD>(n), path.c_str());
                    // The platform's count excludes the terminator, so the string holds exactly
                    // the characters it returned and ignores the '#' filler.
                    std::wstring platform(buffer.data(), got);
                    // Our reader gets the same buffer size n, so its truncation has to match the
                    // platform's.
                    EXPECT_EQ(Utf16ToWide(doc.GetString(section, key, u"dflt", n)), platform)
                        << "seed " << seed << " [" << Utf8FromUtf16(section) << "] " << Utf8FromUtf16(key)
                        << " buffer " << n;
                    ++compared;
                }
                UINT number = GetPrivateProfileIntW(ws.c_str(), wk.c_str(), -3, path.c_str());
                // The platform returns a UINT, so the cast lets negative values such as -3 compare
                // as signed.
                EXPECT_EQ(doc.GetInt(section, key, -3), static_cast<int32_t>(number))
                    << "seed " << seed << " [" << Utf8FromUtf16(section) << "] " << Utf8FromUtf16(key);
                for (size_t size = 1; size <= 4; ++size) {
                    // Both buffers start filled with 0x55, so a byte that one reader writes and
                    // the other leaves alone, even past size, shows in the four-byte comparison.
                    uint8_t platformBytes[4] = {0x55, 0x55, 0x55, 0x55};
                    uint8_t ourBytes[4] = {0x55, 0x55, 0x55, 0x55};
                    BOOL platformOk = GetPrivateProfileStructW(ws.c_str(), wk.c_str(), platformBytes,
                                                               static_cast<UINT>(size), path.c_str());
                    bool ourOk = doc.GetStruct(section, key, ourBytes, size);
                    std::u16string_view raw;
                    // Exact means two hex digits per byte plus two for the checksum byte; for size
                    // 3 that is 8 digits.
                    bool exact =
                        doc.RawValue(section, key, &raw) && raw.size() == 2 * size + 2 &&
                        raw.find_first_not_of(u"0123456789ABCDEFabcdef") == std::u16string_view::npos;
                    // Where Wine takes a value that is not exactly hexadecimal digits of the
                    // right length, we refuse it; everywhere else both agree.
                    if (exact || ourOk) {
                        EXPECT_EQ(ourOk, platformOk != 0) << "seed " << seed << " [" << Utf8FromUtf16(section)
                                                          << "] " << Utf8FromUtf16(key) << " size " << size;
                    }
                    if (ourOk && platformOk) {
                        EXPECT_EQ(std::memcmp(ourBytes, platformBytes, 4), 0);
                    }
                }
            }
        }
    }
    // 100 seeds × 6 sections × 9 keys × 6 buffers give 32400 string comparisons; the bound
    // confirms that most of them actually ran.
    EXPECT_GT(compared, 30000);
}

// For 200 seeds, applies the same six writes through the platform to the file and through
// SetString to the parsed text, then requires byte-identical output.
TEST_F(Fixture, DifferentialWritingIntoGeneratedTexts) {
    struct Write {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    };
    // The writes cover an existing key, names with other case and padding, a new section and key,
    // a quoted value and an empty value.
    const Write writes[] = {
        {u"A", u"k", u"new"},       {u" a ", u"K ", u"  lead"}, {u"B", u"num", u"5"},
        {u"C", u"fresh", u"value"}, {u"A", u"k2", u"\"q\""},    {u"b", u"st", u""},
    };
    const std::wstring path = SettingsFolder() + L"write.ini";
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        std::u16string text = GeneratedIni(seed);
        ASSERT_TRUE(folder.Write(L"write.ini", EncodeIniBytes(text)));
        FlushProfileCache(path);
        IniDocument doc;
        doc.Parse(text);
        for (const Write& w : writes) {
            ASSERT_TRUE(WritePrivateProfileStringW(Utf16ToWide(w.section).c_str(), Utf16ToWide(w.key).c_str(),
                                                   Utf16ToWide(w.value).c_str(), path.c_str()));
            doc.SetString(w.section, w.key, w.value);
        }
        FlushProfileCache(path);
        const std::string platform = folder.Read(L"write.ini");
        const std::string ours = doc.SerializeBytes();
        size_t at = static_cast<size_t>(
            std::mismatch(ours.begin(), ours.end(), platform.begin(), platform.end()).first - ours.begin());
        // Shows context starting 120 bytes before the first difference, rounded down to an even
        // offset so it stays on a UTF-16 unit boundary; near the start it begins at 2. Printable
        // skips two bytes, hence the mark prepended below. For example, a difference at 301 starts
        // the context at 180.
        size_t from = at > 120 ? (at - 120) & ~size_t(1) : 2;
        EXPECT_TRUE(ours == platform) << "seed " << seed << " sizes " << ours.size() << " " << platform.size()
                                      << "\nours:     " << Printable("\xFF\xFE" + ours.substr(from, 300))
                                      << "\nplatform: " << Printable("\xFF\xFE" + platform.substr(from, 300));
    }
}

} // namespace
