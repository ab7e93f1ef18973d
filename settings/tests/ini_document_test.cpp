/*
 * Tests IniDocument and the byte-encoding functions against fixed texts. The tests cover lookups
 * of strings, integers and checksummed hex structs, cuts to a buffer size, the layout written
 * back, and quoting of texts a plain read would change. They also cover decoding bytes in four
 * encodings. Doc parses a UTF-16 text into a document, and Ascii narrows UTF-16 so results compare
 * and print as std::string.
 */
#include "settings/ini_document.h"
#include "settings/ini_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

IniDocument Doc(std::u16string_view text) {
    IniDocument doc;
    doc.Parse(text);
    return doc;
}

std::string Ascii(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(IniDocument, StringLookups) {
    const IniDocument doc = Doc(u"; comment\r\n"
                                u"top=before any section\r\n"
                                u"[Setting]\r\n"
                                u"  Name  =  padded value  \r\n"
                                u"dup=first\r\n"
                                u"DUP=second\r\n"
                                u"quoted=\"in quotes\"\r\n"
                                u"single='single'\r\n"
                                u"half=\"open\r\n"
                                u"noequals\r\n"
                                u"empty=\r\n"
                                u"[Other\n"
                                u"x=y\n"
                                u"[setting]\r\n"
                                u"later=in the second copy\r\n"
                                u"[ Spaced ]\n"
                                u"k=v\n"
                                u"[Tail] trailing text\n"
                                u"t=1\n");
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* expected;
    };
    // Section and key names match regardless of case and of surrounding blanks. Values lose
    // surrounding blanks and one matching pair of quotes, while an unmatched quote stays. A line
    // without '=' is no key, the first of duplicate keys wins, and text after ']' does not change
    // the section name.
    const Case cases[] = {
        {u"Setting", u"name", u"padded value"},
        {u"SETTING", u" Name ", u"padded value"},
        {u"Setting", u"dup", u"first"},
        {u"Setting", u"quoted", u"in quotes"},
        {u"Setting", u"single", u"single"},
        {u"Setting", u"half", u"\"open"},
        {u"Setting", u"noequals", u"default"},
        {u"Setting", u"empty", u""},
        {u"Setting", u"later", u"default"}, // only the first of duplicate sections is searched
        {u"Setting", u"missing", u"default"},
        {u"", u"top", u"default"}, // lines before any section belong to no section
        {u"Spaced", u"k", u"v"},   // blanks inside the brackets do not count
        {u" Spaced ", u"k", u"v"},
        {u"Setting", u"x", u"y"}, // a line without ']' is a key of the section before
        {u"Setting", u"[Other", u"default"},
        {u"tail", u"t", u"1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ascii(doc.GetString(c.section, c.key, u"default", 8192)), Ascii(c.expected))
            << Ascii(c.section) << "/" << Ascii(c.key);
    }
}

TEST(IniDocument, BufferLimits) {
    std::u16string longValue(9000, u'a');
    const IniDocument doc = Doc(u"[s]\r\nlong=" + longValue + u"\r\nq=\"abcd\"\r\n");
    // 9000 characters read with a buffer of 8192 come back as 8191, one place of the buffer being
    // kept for the terminator.
    EXPECT_EQ(doc.GetString(u"s", u"long", u"", 8192).size(), 8191u);
    EXPECT_EQ(Ascii(doc.GetString(u"s", u"q", u"", 6)), "abcd");
    // Exactly the platform's cut when the quoted value only just fits.
    EXPECT_EQ(Ascii(doc.GetString(u"s", u"q", u"", 5)), "abc");
    // Below that the value keeps size minus one characters: 4 gives abc and 3 gives ab.
    EXPECT_EQ(Ascii(doc.GetString(u"s", u"q", u"", 4)), "abc");
    EXPECT_EQ(Ascii(doc.GetString(u"s", u"q", u"", 3)), "ab");
    // Trailing blanks of the default are dropped as well, so "dflt  " comes back as "dflt".
    EXPECT_EQ(Ascii(doc.GetString(u"s", u"none", u"dflt  ", 8192)), "dflt");
}

TEST(IniDocument, Integers) {
    const IniDocument doc = Doc(u"[s]\r\n"
                                u"a=12\r\nb= -5\r\nc=0x1F\r\nd=12abc\r\ne=abc\r\nf=\r\ng=4294967295\r\n"
                                u"h=\"7\"\r\ni=+3\r\nj=0X10\r\nk=0b101\r\nl=0o17\r\nm=99999999999\r\n");
    struct Case {
        const char16_t* key;
        int32_t expected;
    };
    // Digits are read up to the first non-digit (12abc gives 12). A value with no digits gives 0,
    // but an empty one gives the default. A lowercase 0x, 0b or 0o prefix selects base 16, 2 or 8,
    // while 0X stops at the X. Values beyond 32 bits keep their low 32 bits, so 4294967295 gives
    // -1.
    const Case cases[] = {
        {u"a", 12},       {u"b", -5},
        {u"c", 31},       {u"d", 12},
        {u"e", 0},        {u"f", -1},
        {u"g", -1},       {u"h", 7},
        {u"i", 3},        {u"j", 0},
        {u"k", 5},        {u"l", 15},
        {u"missing", -1}, {u"m", static_cast<int32_t>(99999999999LL & 0xFFFFFFFF)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.GetInt(u"s", c.key, -1), c.expected) << Ascii(c.key);
    }
}

TEST(IniDocument, Structs) {
    const uint8_t data[3] = {0x01, 0xAB, 0xFF};
    // Two hex digits per byte are followed by one more byte: here 0x01+0xAB+0xFF is 0x1AB, its low
    // byte AB ends the text, and sum=01ABFFAC is refused for that byte alone.
    EXPECT_EQ(Ascii(EncodeStructValue(data, 3)), "01ABFFAB");
    const IniDocument doc =
        Doc(u"[s]\r\nok=01ABFFAB\r\nlower=01abffab\r\nsum=01ABFFAC\r\n"
            u"short=01ABAC\r\nlong=01ABFF00AB\r\nbad=01ABFGAB\r\nodd=01ABFF0AB\r\nnovalue\r\n");
    struct Case {
        const char16_t* key;
        bool accepted;
    };
    const Case cases[] = {
        {u"ok", true},   {u"lower", true}, {u"sum", false},     {u"short", false},   {u"long", false},
        {u"bad", false}, {u"odd", false},  {u"missing", false}, {u"novalue", false},
    };
    // A refused value must leave the output as it was, checked at both ends of the buffer.
    for (const Case& c : cases) {
        uint8_t out[3] = {7, 7, 7};
        EXPECT_EQ(doc.GetStruct(u"s", c.key, out, 3), c.accepted) << Ascii(c.key);
        if (c.accepted) {
            EXPECT_EQ(std::memcmp(out, data, 3), 0);
        } else {
            EXPECT_EQ(out[0], 7);
            EXPECT_EQ(out[2], 7);
        }
    }
}

TEST(IniDocument, WritesThePlatformsLayout) {
    IniDocument doc;
    // Leading blanks of the value are dropped. A key with a trailing blank or in another case
    // updates the key as first written, and writing the value it already holds returns false.
    EXPECT_TRUE(doc.SetString(u"Setting", u"ProFileName", u"  #1"));
    EXPECT_TRUE(doc.SetInt(u"Setting", u"LtFlag ", 3));
    EXPECT_TRUE(doc.SetInt(u"setting", u"ltflag", 4));
    EXPECT_FALSE(doc.SetInt(u"Setting", u"LtFlag", 4));
    EXPECT_TRUE(doc.SetString(u"Other", u"k", u"line\r\nbreak"));
    // Sections and keys keep the order in which they were first set, every line ends in CR LF, and
    // a line break inside a value becomes two spaces.
    EXPECT_EQ(Ascii(doc.Serialize()),
              "[Setting]\r\nProFileName=#1\r\nLtFlag=4\r\n[Other]\r\nk=line  break\r\n");
}

// A text comes back as it was; only a text the reader would change is quoted, so
// ordinary names stay as the platform writes them.
TEST(IniDocument, TextsReadBackAsWritten) {
    const struct {
        std::u16string_view text;
        std::u16string_view stored;
    } cases[] = {
        {u"Racing", u"Racing"},
        {u"Ra \"cing\" day", u"Ra \"cing\" day"},
        {u"\"Racing", u"\"Racing"},
        {u"\"Racing'", u"\"Racing'"},
        {u"\"", u"\""},
        {u"", u""},
        {u" Racing", u"\" Racing\""},
        {u"Racing\t", u"\"Racing\t\""},
        {u"\u3000", u"\"\u3000\""},
        {u"\"Racing\"", u"\"\"Racing\"\""},
        {u"''", u"\"''\""},
        {u"' x '", u"\"' x '\""},
    };
    // Each text goes through SetText, is checked raw, then is serialized to bytes and parsed back.
    // A text with blanks at either end, tab and U+3000 included, is stored with an added pair of
    // double quotes. So is a text of two or more characters enclosed in one kind of quote. Every
    // other text is stored as given.
    for (const auto& c : cases) {
        IniDocument doc;
        doc.SetText(u"Setting", u"Name", c.text);
        std::u16string_view stored;
        ASSERT_TRUE(doc.RawValue(u"Setting", u"Name", &stored));
        EXPECT_TRUE(stored == c.stored) << Ascii(c.text);
        IniDocument back;
        back.ParseBytes(doc.SerializeBytes());
        EXPECT_TRUE(back.GetString(u"Setting", u"Name", u"", 8192) == c.text) << Ascii(c.text);
    }
}

TEST(IniDocument, KeepsWhatItDoesNotTouch) {
    // The comment line and the line without '=' survive the change of x untouched.
    IniDocument doc = Doc(u"[A]\r\nx=1\r\n;note\r\nbare\r\n[B]\r\ny=2\r\n");
    doc.SetString(u"A", u"x", u"9");
    EXPECT_EQ(Ascii(doc.Serialize()), "[A]\r\nx=9\r\n;note\r\nbare\r\n[B]\r\ny=2\r\n");
}

TEST(IniDocument, UnnamedSectionJoinsTheOneBeforeOnWrite) {
    // Before any write, a lookup in a does not see x, which sits under the "[]" header.
    // Serializing drops that header so x=1 joins a, and the x=2 that is set is written before it
    // and found first.
    IniDocument doc = Doc(u"[a]\r\n[]\r\nx=1\r\n");
    EXPECT_TRUE(doc.HasUnnamedSection());
    EXPECT_EQ(Ascii(doc.GetString(u"a", u"x", u"none", 8192)), "none");
    doc.SetString(u"a", u"x", u"2");
    EXPECT_EQ(Ascii(doc.Serialize()), "[a]\r\nx=2\r\nx=1\r\n");
    EXPECT_EQ(Ascii(doc.GetString(u"a", u"x", u"none", 8192)), "2");
    // A new key of a goes after every line now in a, the joined x=1 included.
    doc.SetString(u"a", u"k", u"v");
    EXPECT_EQ(Ascii(doc.Serialize()), "[a]\r\nx=2\r\nx=1\r\nk=v\r\n");
}

// Runs of nameless lines are read as one; a "[]" header written away can bring two
// runs together, so such a file changes once more at its second write, as with the
// platform's functions.
TEST(IniDocument, NamelessLinesMeetingOverAnUnnamedSectionAreOneAfterTheNextRead) {
    // The first serialization drops "[]" and leaves two nameless lines, the next read takes them
    // as one run and keeps one, and the third pass changes nothing.
    IniDocument doc = Doc(u"=\n[]\n=");
    EXPECT_EQ(Ascii(doc.Serialize()), "=\r\n=\r\n");
    IniDocument again = Doc(doc.Serialize());
    EXPECT_EQ(Ascii(again.Serialize()), "=\r\n");
    EXPECT_EQ(Ascii(Doc(again.Serialize()).Serialize()), "=\r\n");
}

TEST(IniDocument, KeyNamesInFileOrder) {
    // top=1 lies outside any section and is not listed, bare counts as a key name, and [A] and [a]
    // are listed as they come rather than merged.
    const IniDocument doc = Doc(u"top=1\r\n[A]\r\nx=1\r\nbare\r\n[B]\r\ny=2\r\n[a]\r\nx=3\r\n");
    std::vector<std::string> names;
    for (const auto& [section, key] : doc.KeyNames()) {
        names.push_back(Ascii(section) + "/" + Ascii(key));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A/x", "A/bare", "B/y", "a/x"}));
    EXPECT_FALSE(doc.HasUnnamedSection());
}

TEST(IniText, Encodings) {
    struct Case {
        std::string bytes;
        IniEncoding encoding;
        std::u16string text;
    };
    // Each case gives raw bytes, the encoding DecodeIniBytes must report for them and the UTF-16
    // text it must produce; the first case is expected to be read in the system code page.
    const Case cases[] = {
        {"[s]\r\nk=\x80\xE9", IniEncoding::SystemCodePage, u"[s]\r\nk=\u20AC\u00E9"},
        {"\xEF\xBB\xBFk=\xE6\x88\x90", IniEncoding::Utf8, u"k=\u6210"},
        {std::string("\xFF\xFEk\0=\0\x10\x62", 8), IniEncoding::Utf16Le, u"k=\u6210"},
        {std::string("\xFE\xFF\0k\0=\x62\x10", 8), IniEncoding::Utf16Be, u"k=\u6210"},
    };
    for (const Case& c : cases) {
        IniEncoding found{};
        EXPECT_EQ(DecodeIniBytes(c.bytes, &found), c.text);
        EXPECT_EQ(found, c.encoding);
    }
    // Encoding must produce the UTF-16 little-endian form, byte for byte the same as the third
    // case's input.
    EXPECT_EQ(EncodeIniBytes(u"k=\u6210"), std::string("\xFF\xFEk\0=\0\x10\x62", 8));
}

} // namespace
