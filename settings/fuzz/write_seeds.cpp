// Writes the seed corpora of the settings fuzz targets: the files the programs
// themselves write (factory settings, a fully used block, Config.ini after a load
// and an export), plus the hostile files the unit tests use. Run from the fuzz
// build as: write_settings_seeds settings/fuzz/corpus
#include "settings/factory_defaults.h"
#include "settings/settings_files.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/simulated_disk.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The corpus root from the command line; every Put writes under it.
std::string g_root;

void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    // The target's subfolder must already exist, since it is not created here; trunc replaces a
    // seed of the same name.
    std::ofstream out(g_root + "/" + target + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s/%s (does the folder exist?)\n", target.c_str(), name.c_str());
    }
}

std::string Read(const SimulatedDisk& disk, const std::wstring& path) {
    std::string bytes;
    // The result is ignored, so a missing file becomes an empty seed.
    disk.ReadWholeFile(path, &bytes);
    return bytes;
}

// load_settings_fuzz's input: per file one byte naming it, four bytes of length, the bytes.
std::string Pack(const std::vector<std::pair<int, std::string>>& files) {
    std::string packed;
    for (const auto& [which, bytes] : files) {
        // The file byte: 0 to 4 pick Config.ini or a profile file, and bit 7 marks the file
        // missing.
        packed += static_cast<char>(which);
        for (int i = 0; i < 4; ++i) {
            // The length goes as four little-endian bytes, as load_settings_fuzz reads it.
            // Example: 300 bytes give 0x2C 0x01 0x00 0x00.
            packed += static_cast<char>((bytes.size() >> (8 * i)) & 0xFF);
        }
        packed += bytes;
    }
    return packed;
}

// Lookups a reader must settle: text before any section, padded names and values, keys differing
// only in case, quotes, a line without '=', headers left open or followed by text, a section
// repeated in other case, a "[]" header with nameless keys, and many integer spellings.
const char kLookups[] =
    "; comment\r\ntop=before any section\r\n[Setting]\r\n  Name  =  padded value  \r\n"
    "dup=first\r\nDUP=second\r\nquoted=\"in quotes\"\r\nsingle='single'\r\nhalf=\"open\r\n"
    "noequals\r\nempty=\r\n[Other\nx=y\n[setting]\r\nlater=in the second copy\r\n"
    "[ Spaced ]\nk=v\n[Tail] trailing text\nt=1\n[]\nlost=1\n=nameless\n=again\n"
    "[s]\r\na=12\r\nb= -5\r\nc=0x1F\r\nd=12abc\r\ng=4294967295\r\nk=0b101\r\nl=0o17\r\n"
    "m=99999999999\r\nok=01ABFFAB\r\nlower=01abffab\r\nsum=01ABFFAC\r\nodd=01ABFF0AB\r\n";

// A hand-edited profile: lowercase section, padded names, a lone byte 0xE9 that is not valid
// UTF-8, an empty value and a hexadecimal number.
const char kHandWritten[] = "[setting]\r\n ProFileName = Caf\xE9 \r\nLTFLAG = 3\r\npollingrate=\r\n"
                            "MediaOption=0x10\r\n";

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_settings_seeds CORPUS_FOLDER\n");
        return 2;
    }
    g_root = argv[1];
    SimulatedDisk disk;
    SetFileSystem(&disk);

    // The service's first start, then a block with every field in use.
    auto block = MakeZeroBlock();
    InitSetting(*block);
    // The Config.ini and first profile file as InitSetting left them on the simulated disk.
    const std::string factoryConfig = Read(disk, ConfigIniPath());
    const std::string factoryProfile = Read(disk, ProfileFilePath(0));
    auto sample = MakeSampleBlock(3);
    SaveSettings(*sample);
    // Comes before Config.ini is read again, so sampleConfig is the file after an export was
    // recorded.
    RecordExportName(1, L"C:\\Users\\me\\Desktop\\\u6210\u529F.gkp");
    const std::string sampleConfig = Read(disk, ConfigIniPath());
    std::vector<std::string> sampleProfiles;
    for (int p = 0; p < kProfileCount; ++p) {
        sampleProfiles.push_back(Read(disk, ProfileFilePath(p)));
    }
    LoadSettings(*block);
    // Config.ini as it stands after a load into the factory block.
    const std::string loadedConfig = Read(disk, ConfigIniPath());

    std::string damaged = sampleProfiles[0];
    // One hexadecimal digit of MacroKeyInfo7 changed (UTF-16: every other byte).
    std::string key;
    // The key name in UTF-16LE: each ASCII character followed by a zero byte.
    for (char c : std::string("MacroKeyInfo7=")) {
        key += c;
        key += '\0';
    }
    size_t at = damaged.find(key);
    if (at != std::string::npos) {
        char& digit = damaged[at + key.size() + 80];
        // Flips the byte between '0' and '1'; any other character becomes '0'.
        digit = digit == '0' ? '1' : '0';
    }
    // A file cut short after its first macro slots (as an older writer could leave
    // it): small enough for the fuzzer to mutate quickly.
    auto cut = [](const std::string& utf16, size_t lines) {
        size_t at = 0;
        for (size_t i = 0; i < lines && at != std::string::npos; ++i) {
            // Searches for "\n\0", a UTF-16LE line feed. Each search starts two bytes past the
            // last hit, so every pass finds the next line. When there are fewer lines than asked
            // for, the whole file is returned.
            at = utf16.find(std::string("\n\0", 2), at + 2);
        }
        return at == std::string::npos ? utf16 : utf16.substr(0, at + 2);
    };
    // A byte-order mark, then names of 300 and 600 characters, longer than the 250 and 500 the
    // fuzz targets check names against.
    const std::string overlong = "\xEF\xBB\xBF[Setting]\r\nProFileName=" + std::string(300, 'n') +
                                 "\r\nGameFile=" + std::string(600, 'g') + "\r\n";

    Put("ini_codec_fuzz", "factory-config.ini", factoryConfig);
    Put("ini_codec_fuzz", "factory-profile.gkp", factoryProfile);
    Put("ini_codec_fuzz", "config-with-export.ini", sampleConfig);
    Put("ini_codec_fuzz", "lookups.ini", kLookups);
    Put("ini_codec_fuzz", "cut-after-two-slots.gkp", cut(sampleProfiles[1], 28));
    Put("ini_codec_fuzz", "hand-written.gkp", kHandWritten);
    Put("ini_codec_fuzz", "overlong.gkp", overlong);

    Put("profile_file_fuzz", "factory-profile.gkp", factoryProfile);
    Put("profile_file_fuzz", "sample-profile.gkp", sampleProfiles[2]);
    Put("profile_file_fuzz", "damaged-slot.gkp", damaged);
    Put("profile_file_fuzz", "cut-after-two-slots.gkp", cut(sampleProfiles[1], 28));
    Put("profile_file_fuzz", "hand-written.gkp", kHandWritten);
    Put("profile_file_fuzz", "overlong.gkp", overlong);

    // All five files present, in file-byte order 0 to 4.
    Put("load_settings_fuzz", "sample-folder",
        Pack({{0, sampleConfig},
              {1, sampleProfiles[0]},
              {2, sampleProfiles[1]},
              {3, sampleProfiles[2]},
              {4, sampleProfiles[3]}}));
    Put("load_settings_fuzz", "profile-2-missing",
        Pack({{0, factoryConfig}, {1, factoryProfile}, {2, damaged}, {0x83, ""}, {4, kHandWritten}}));
    Put("load_settings_fuzz", "config-after-load",
        Pack({{0, loadedConfig}, {0x81, ""}, {0x82, ""}, {0x83, ""}, {0x84, ""}}));
    Put("load_settings_fuzz", "cut-files",
        Pack({{0, sampleConfig},
              {1, cut(sampleProfiles[0], 26)},
              {2, cut(sampleProfiles[1], 27)},
              {3, cut(factoryProfile, 28)},
              {4, cut(sampleProfiles[3], 40)}}));
    Put("load_settings_fuzz", "config-keys-missing", Pack({{0, "[Setting]\r\n"}, {1, overlong}}));
    // Restores the platform's file system before the simulated disk goes out of scope.
    SetFileSystem(nullptr);
    return 0;
}
