// Writes the seed corpus of macro_store_fuzz: "sequence.dat" files the program
// itself writes (an empty store, the golden two macros, the start-up's store taken
// from macro slots, a macro at every limit, the same file as the platform's
// private-profile functions write it), plus the hostile files the unit tests use.
// Run from the fuzz build as: write_macro_seeds config/keys/fuzz/corpus
#include "config/keys/macro_store.h"
#include "config/keys/macro_store_file.h"
#include "settings/ini_document.h"
#include "settings/settings_files.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/simulated_disk.h"
#include "settings/text_utf16.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string g_folder;

void Put(const std::string& name, const std::string& bytes) {
    std::ofstream out(g_folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s/%s (does the folder exist?)\n", g_folder.c_str(), name.c_str());
    }
}

MacroEntry Entry(const std::wstring& name, int repeat, std::initializer_list<MacroEvent> events) {
    MacroEntry e{};
    SetFieldText(e.MacroName, name);
    e.RepeatCount = repeat;
    for (const MacroEvent& ev : events) {
        e.Events[e.EventCount++] = ev;
    }
    return e;
}

// What SaveMacroStore writes for these entries.
std::string Saved(SimulatedDisk& disk, const std::vector<MacroEntry>& entries) {
    CMacroStore store;
    for (const MacroEntry& e : entries) {
        store.Append(e);
    }
    store.Save();
    std::string bytes;
    disk.ReadWholeFile(MacroStorePath(), &bytes);
    return bytes;
}

std::string Hex(const MacroEntry& e) { return Utf8FromUtf16(EncodeStructValue(&e, sizeof e)); }

std::string StoreFile(const std::string& number,
                      const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text = "[Macros]\r\nnumber=" + number + "\r\n";
    for (const auto& k : keys) {
        text += k.first + "=" + k.second + "\r\n";
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_macro_seeds CORPUS_FOLDER\n");
        return 2;
    }
    g_folder = std::string(argv[1]) + "/macro_store_fuzz";
    SimulatedDisk disk;
    SetFileSystem(&disk);
    disk.CreateFolder(SettingsFolder());

    const MacroEntry fire = Entry(L"Fire", 3, {{0x04, 1, 120}, {0x04, 2, 0}});
    const MacroEntry jump = Entry(L"Jump\u00e9", 1, {{0xF0, 1, 0}, {0xF0, 2, 500}, {0x2C, 1, 65535}});
    MacroEntry limits = Entry(L"Fifteen chars!!", kMaxRepeatCount, {});
    for (int i = 0; i < kMaxMacroEvents; ++i) {
        const uint8_t usage = static_cast<uint8_t>(i < 10 ? kMouseUsageFirst + i / 2 : 0x04 + i);
        limits.Events[i] = {usage, static_cast<uint8_t>(i % 2 == 0 ? kActionPress : kActionRelease),
                            static_cast<uint16_t>(i % 3 == 0 ? kMaxDelayMs : i)};
    }
    limits.EventCount = kMaxMacroEvents;

    Put("empty-store.dat", Saved(disk, {}));
    const std::string two = Saved(disk, {fire, jump});
    Put("two-macros.dat", two);
    Put("at-every-limit.dat", Saved(disk, {limits}));
    // As the private-profile functions write a new file: the system code page.
    IniDocument doc;
    doc.ParseBytes(two);
    Put("two-macros-ansi.dat", Utf8FromUtf16(doc.Serialize()));

    // The start-up: a file, then the macros of a profile's first slots synced in.
    disk.PutFile(MacroStorePath(), two);
    auto sample = MakeSampleBlock(3);
    auto block = MakeZeroBlock();
    std::copy(std::begin(sample->profiles[0].MacroKeyInfo), std::begin(sample->profiles[0].MacroKeyInfo) + 3,
              std::begin(block->profiles[1].MacroKeyInfo));
    block->profiles[1].MacroKeyInfo[1].EventCount = 7;
    ClearMacroStore();
    LoadMacroStore();
    SyncMacrosFromSlots(*block);
    SaveMacroStore();
    std::string synced;
    disk.ReadWholeFile(MacroStorePath(), &synced);
    Put("synced-from-slots.dat", synced);

    // Hostile files of the unit tests.
    const MacroEntry good = Entry(L"good", 2, {{4, 1, 10}, {4, 2, 0}});
    std::string badChecksum = Hex(good);
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    MacroEntry longCount = good;
    longCount.EventCount = 65535;
    MacroEntry negativeCount = good;
    negativeCount.EventCount = -7;
    MacroEntry unterminated = good;
    std::fill(std::begin(unterminated.MacroName), std::end(unterminated.MacroName), u'Z');

    Put("huge-number.dat", StoreFile("2000000000", {{"0", Hex(good)}}));
    Put("number-past-32-bits.dat", StoreFile("4294967297", {{"0", Hex(good)}}));
    Put("hexadecimal-number.dat", StoreFile("0x2", {{"0", Hex(good)}, {"1", Hex(good)}}));
    Put("missing-entry.dat", StoreFile("3", {{"0", Hex(good)}, {"2", Hex(good)}}));
    Put("bad-checksum.dat", StoreFile("2", {{"0", badChecksum}, {"1", Hex(good)}}));
    Put("short-value.dat", StoreFile("2", {{"0", Hex(good)}, {"1", Hex(good).substr(2)}}));
    Put("negative-number.dat", StoreFile("-5", {{"0", Hex(good)}}));
    Put("text-for-number.dat", StoreFile("many", {{"0", Hex(good)}}));
    Put("no-number.dat", "[Macros]\r\n0=" + Hex(good) + "\r\n");
    Put("not-an-ini-file.dat", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    Put("empty-file.dat", "");
    Put("unsafe-entries.dat",
        StoreFile(
            "4",
            {{"0", Hex(longCount)}, {"1", Hex(negativeCount)}, {"2", Hex(unterminated)}, {"3", Hex(good)}}));
    Put("cut-entry.dat", "[Macros]\r\nnumber=2\r\n0=00\r\n");
    Put("other-section.dat", StoreFile("2", {{"0", Hex(fire)}, {"1", Hex(jump)}}) + "[Other]\r\nx=1\r\n");
    // Names and blanks as hand editing leaves them: a lower-case section, blanks
    // around keys and values, a second "number", a UTF-8 byte-order mark.
    Put("hand-edited.dat",
        "\xEF\xBB\xBF[ macros ]\n  number = 2 \nNUMBER=9\n 1 =" + Hex(jump) + "\n0= " + Hex(fire) + " \n");
    SetFileSystem(nullptr);
    return 0;
}
