// LoadSettings over a settings folder whose files anyone may have edited: the load
// succeeds, no name overruns its field, and what was loaded saves and loads again
// unchanged (names as the INI format keeps them).
//
// Input: records of one byte naming the file (its low three bits modulo 5:
// Config.ini, then the profile files 0..3; bit 7 set: the file is missing), four
// bytes of length (little-endian, cut to what is left) and the file's bytes.
#include "settings/factory_defaults.h"
#include "settings/fuzz/fuzz_support.h"
#include "settings/settings_files.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/simulated_disk.h"
#include "settings/text_utf16.h"

#include <memory>
#include <string>

namespace {

std::unique_ptr<SettingsBlock> g_factory;

std::wstring FilePath(int index) { return index == 0 ? ConfigIniPath() : ProfileFilePath(index - 1); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_factory = MakeZeroBlock();
    ResetAllProfiles(*g_factory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TallyInput(data, size);
    SimulatedDisk disk;
    SetFileSystem(&disk);
    disk.CreateFolder(SettingsFolder());
    disk.CreateFolder(SettingsFolder() + L"config");
    size_t pos = 0;
    while (pos < size) {
        const uint8_t which = data[pos++];
        uint32_t length = 0;
        for (int i = 0; i < 4 && pos < size; ++i) {
            length |= static_cast<uint32_t>(data[pos++]) << (8 * i);
        }
        const size_t n = length < size - pos ? length : size - pos;
        const std::wstring path = FilePath((which & 7) % 5);
        if (which & 0x80) {
            disk.RemoveFile(path);
        } else {
            disk.PutFile(path, std::string(reinterpret_cast<const char*>(data + pos), n));
        }
        pos += n;
    }

    auto loaded = std::make_unique<SettingsBlock>(*g_factory);
    FuzzCheck(LoadSettings(*loaded) == 1, "the load failed");
    for (const ProfileRecord& p : loaded->profiles) {
        FuzzCheck(FieldText(p.ProFileName).size() < 250 && FieldText(p.GameFile).size() < 500,
                  "a name fills its field");
    }
    FuzzCheck(SaveSettings(*loaded) == 1, "the loaded settings were not saved");
    auto again = std::make_unique<SettingsBlock>(*g_factory);
    FuzzCheck(LoadSettings(*again) == 1, "the second load failed");
    FuzzCheck(again->CurrentProfile == loaded->CurrentProfile &&
                  again->tail.KeyboardPlugIn == loaded->tail.KeyboardPlugIn,
              "Config.ini did not read back as saved");
    for (int p = 0; p < kProfileCount; ++p) {
        ProfileRecord& expected = loaded->profiles[p];
        NamesAsSaved(expected);
        FuzzCheck(SameStoredFields(again->profiles[p], expected), "a profile did not read back as saved");
    }
    SetFileSystem(nullptr);
    return 0;
}
