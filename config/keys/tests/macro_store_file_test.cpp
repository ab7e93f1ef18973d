// "sequence.dat" as bytes on disk: the golden layout, files written by the
// platform's private-profile functions, and hostile files.
#include "config/keys/macro_name.h"
#include "config/keys/macro_store.h"
#include "config/keys/macro_store_file.h"
#include "config/keys/tests/macro_test_support.h"
#include "settings/ini_document.h"
#include "settings/ini_text.h"
#include "settings/settings_files.h"
#include "settings/testing/diag_capture.h"
#include "settings/testing/temp_settings_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Reads a golden file byte for byte from the folder MACRO_GOLDEN_DIR names, so the comparison sees
// every character the file holds.
std::string GoldenText(const char* name) {
    std::ifstream in(std::string(MACRO_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The golden text has LF lines while a saved store has CRLF lines; removing every '\r' lets the
// two compare equal.
std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// As the private-profile functions write a new file: ANSI text, CRLF lines.
std::string AnsiFile(const std::string& lfText) {
    std::string out;
    // Each '\n' gets a '\r' before it, so "a\nb\n" becomes "a\r\nb\r\n"; the input is expected to
    // hold plain LF lines.
    for (char c : lfText) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// The value text the store writes for one entry, turned into UTF-8 so it can be spliced into the
// byte strings these tests build.
std::string Hex(const MacroEntry& e) { return Utf8FromUtf16(EncodeStructValue(&e, sizeof e)); }

// Writes the number key first, then each index=value pair in the order given, so gaps and counts
// that disagree with the keys can be built on purpose: StoreFile(3, {{0, x}, {2, y}}) gives
// "[Macros]\r\nnumber=3\r\n0=x\r\n2=y\r\n".
std::string StoreFile(int number, const std::vector<std::pair<int, std::string>>& keys) {
    std::string text = "[Macros]\r\nnumber=" + std::to_string(number) + "\r\n";
    for (const auto& k : keys) {
        text += std::to_string(k.first) + "=" + k.second + "\r\n";
    }
    return text;
}

// The two entries the golden file holds; the second has a non-ASCII name and a delay of 65535.
MacroEntry GoldenEntry0() { return MakeEntry(L"Fire", 3, {{0x04, 1, 120}, {0x04, 2, 0}}); }
MacroEntry GoldenEntry1() {
    return MakeEntry(L"Jump\u00e9", 1, {{0xF0, 1, 0}, {0xF0, 2, 500}, {0x2C, 1, 65535}});
}

class MacroStoreFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder())); }

    TempSettingsFolder folder;
    DiagCapture diag;
    CMacroStore store;
};

TEST_F(MacroStoreFile, SavedStoreMatchesTheGoldenFile) {
    store.Append(GoldenEntry0());
    store.Append(GoldenEntry1());
    ASSERT_EQ(store.Save(), 1);
    // The saved bytes are decoded from UTF-16 and stripped of '\r' before they meet the golden
    // text.
    std::string bytes = folder.Read(L"sequence.dat");
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "UTF-16LE with a byte-order mark, like the settings files";
    EXPECT_EQ(WithoutCarriageReturns(Utf8FromUtf16(DecodeIniBytes(bytes))),
              GoldenText("sequence_two_macros.ini"));
}

TEST_F(MacroStoreFile, ReadsTheFileThePlatformWrites) {
    // The same content as single-byte CRLF text, so Load must accept this form as well as the
    // UTF-16 one that Save writes.
    folder.Write(L"sequence.dat", AnsiFile(GoldenText("sequence_two_macros.ini")));
    ASSERT_EQ(store.Load(), 2);
    const MacroEntry expected[] = {GoldenEntry0(), GoldenEntry1()};
    for (int i = 0; i < 2; ++i) {
        // memcmp covers every byte, unused events and name characters included, so the loaded
        // entries must be zero-filled past their contents, as MakeEntry's are.
        EXPECT_EQ(std::memcmp(&store.At(i), &expected[i], sizeof(MacroEntry)), 0) << i;
    }
    EXPECT_TRUE(diag.Lines().empty());
}

TEST_F(MacroStoreFile, EmptyStoreIsNumberZeroAndNoEntries) {
    ASSERT_EQ(store.Save(), 1);
    IniDocument doc;
    doc.ParseBytes(folder.Read(L"sequence.dat"));
    EXPECT_EQ(doc.GetInt(u"Macros", u"number", -1), 0);
    EXPECT_FALSE(doc.HasKey(u"Macros", u"0"));
    // The store holds an entry before Load, yet a file whose number is 0 leaves it empty.
    store.Append(EntryWithEvents(L"a", 1));
    EXPECT_EQ(store.Load(), 0);
    EXPECT_TRUE(store.Empty()) << "number 0 empties the store";
}

TEST_F(MacroStoreFile, SaveReplacesTheWholeFile) {
    folder.Write(L"sequence.dat", StoreFile(3, {{0, Hex(EntryWithEvents(L"a", 1))},
                                                {1, Hex(EntryWithEvents(L"b", 1))},
                                                {2, Hex(EntryWithEvents(L"c", 1))}}) +
                                      "[Other]\r\nx=1\r\n");
    // The file also holds an [Other] section; after entry 1 goes, the save writes two entries, no
    // key "2", no [Other], and touches no path but the store's own.
    ASSERT_EQ(store.Load(), 3);
    store.Remove(1);
    ASSERT_EQ(store.Save(), 1);
    IniDocument doc;
    doc.ParseBytes(folder.Read(L"sequence.dat"));
    EXPECT_EQ(doc.GetInt(u"Macros", u"number", -1), 2);
    EXPECT_FALSE(doc.HasKey(u"Macros", u"2"));
    EXPECT_FALSE(doc.HasSection(u"Other"));
    EXPECT_EQ(folder.Files().Writes(), std::vector<std::wstring>{MacroStorePath()});
}

// Files nobody trustworthy wrote. Each loads at once into a store whose
// indices keep their meaning; the damaged ones are kept aside at the next save.
TEST_F(MacroStoreFile, HostileFilesLoadSafely) {
    const MacroEntry good = MakeEntry(L"good", 2, {{4, 1, 10}, {4, 2, 0}});
    std::string badChecksum = Hex(good);
    // Swapping the last character between '0' and '1' breaks the checksum while keeping the
    // value's length.
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    const std::string shortValue = Hex(good).substr(2);

    struct Case {
        const char* what;
        std::string file;
        int count;
        std::string entries; // g = the good entry, 0 = zero-filled; beyond its end: zero-filled
        bool damaged;
    } cases[] = {
        {"huge number", StoreFile(2000000000, {{0, Hex(good)}}), kMacroStoreCapacity, "g", true},
        {"number past 32 bits", "[Macros]\r\nnumber=4294967297\r\n0=" + Hex(good) + "\r\n",
         kMacroStoreCapacity, "g", true},
        {"hexadecimal number", "[Macros]\r\nnumber=0x2\r\n0=" + Hex(good) + "\r\n1=" + Hex(good) + "\r\n", 2,
         "gg", true},
        {"missing entry", StoreFile(3, {{0, Hex(good)}, {2, Hex(good)}}), 3, "g0g", true},
        {"bad checksum", StoreFile(2, {{0, badChecksum}, {1, Hex(good)}}), 2, "0g", true},
        {"short value", StoreFile(2, {{0, Hex(good)}, {1, shortValue}}), 2, "g0", true},
        {"negative number", StoreFile(-5, {{0, Hex(good)}}), 0, "", true},
        {"text for number", "[Macros]\r\nnumber=many\r\n0=" + Hex(good) + "\r\n", 0, "", true},
        {"no number", "[Macros]\r\n0=" + Hex(good) + "\r\n", 0, "", true},
        {"not an INI file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0, "", true},
        {"empty file", "", 0, "", false},
        {"plain", StoreFile(1, {{0, Hex(good)}}), 1, "g", false},
    };
    // Expected wherever the entries string has no 'g', including every index past the string's
    // end.
    const MacroEntry nothing{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write(L"sequence.dat", c.file);
        // Each case starts without a backup, so the check after the save sees only the copy that
        // save made.
        folder.Remove(L"sequence.dat.bak");
        // Cleared first: Load reads nothing into a store that already holds entries.
        store.Clear();
        store.Load();
        ASSERT_EQ(store.Count(), c.count);
        for (int i = 0; i < store.Count(); ++i) {
            const bool isGood =
                i < static_cast<int>(c.entries.size()) && c.entries[static_cast<size_t>(i)] == 'g';
            // Indices keep their meaning: a missing or rejected entry stays as a zero-filled
            // placeholder instead of moving later entries up, so "missing entry" gives "g0g".
            EXPECT_EQ(std::memcmp(&store.At(i), isGood ? &good : &nothing, sizeof(MacroEntry)), 0) << i;
        }
        ASSERT_EQ(store.Save(), 1);
        // A damaged file is copied unchanged to "sequence.dat.bak" before it is replaced; the
        // empty and plain files get no copy.
        EXPECT_EQ(folder.Exists(L"sequence.dat.bak"), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(folder.Read(L"sequence.dat.bak"), c.file);
        }
    }
}

// An event count of 65535 is cut to 50 and -7 raised to 0, a name filling its whole field keeps 49
// characters and a terminator, and the sound entry 3 loads unchanged.
TEST_F(MacroStoreFile, EventCountsAndNamesAreMadeSafe) {
    MacroEntry good = MakeEntry(L"good", 2, {{4, 1, 10}, {4, 2, 0}});
    MacroEntry longCount = good;
    longCount.EventCount = 65535;
    MacroEntry negativeCount = good;
    negativeCount.EventCount = -7;
    MacroEntry unterminated = good;
    std::fill(std::begin(unterminated.MacroName), std::end(unterminated.MacroName), u'Z');
    folder.Write(
        L"sequence.dat",
        StoreFile(4, {{0, Hex(longCount)}, {1, Hex(negativeCount)}, {2, Hex(unterminated)}, {3, Hex(good)}}));
    ASSERT_EQ(store.Load(), 4);
    EXPECT_EQ(store.At(0).EventCount, 50);
    EXPECT_EQ(store.At(1).EventCount, 0);
    EXPECT_EQ(EntryName(store.At(2)), std::wstring(49, L'Z'));
    EXPECT_EQ(store.At(2).MacroName[49], 0);
    EXPECT_EQ(std::memcmp(&store.At(3), &good, sizeof good), 0);
    // Nothing was dropped, and the three entries fixed in place are counted in the diagnostic.
    EXPECT_NE(diag.All().find(L"Macro store damaged (0 unread, 3 repaired)"), std::wstring::npos);
}

} // namespace
