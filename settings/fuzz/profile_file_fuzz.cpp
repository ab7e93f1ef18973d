// A profile file from anywhere (import takes any file the user picks): any bytes
// fill a ProfileRecord without overrunning a field, what was read writes to a
// profile file and reads back the same (names as the INI format keeps them), and a
// second save and load changes nothing.
#include "settings/factory_defaults.h"
#include "settings/fuzz/fuzz_support.h"
#include "settings/settings_files.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/simulated_disk.h"
#include "settings/text_utf16.h"

#include <memory>
#include <string>

namespace {

SimulatedDisk* g_disk = nullptr;
std::unique_ptr<SettingsBlock> g_factory;

const std::wstring kImport = L"C:\\Users\\me\\Desktop\\import.gkp";
const std::wstring kExport = L"C:\\Users\\me\\Desktop\\export.gkp";

bool Terminated(const StoredChar* field, size_t capacity) {
    for (size_t i = 0; i < capacity; ++i) {
        if (field[i] == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_disk = new SimulatedDisk();
    SetFileSystem(g_disk);
    g_factory = MakeZeroBlock();
    ResetAllProfiles(*g_factory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TallyInput(data, size);
    // Forgets the step log: grown by every run, it would make libFuzzer run each input
    // twice to look for a leak.
    g_disk->Restart(false);
    g_disk->PutFile(kImport, std::string(reinterpret_cast<const char*>(data), size));
    g_disk->RemoveFile(kExport);

    auto blocks = MakeZeroBlock();
    ProfileRecord& record = blocks->profiles[0];
    record = g_factory->profiles[1];
    FuzzCheck(ReadProfileFile(record, kImport) == 1, "an existing file was not read");
    FuzzCheck(Terminated(record.ProFileName, 250) && Terminated(record.GameFile, 500),
              "a name fills its field");

    FuzzCheck(WriteProfileFile(record, kExport) == 1, "the record was not written");
    ProfileRecord& back = blocks->profiles[1];
    FuzzCheck(ReadProfileFile(back, kExport) == 1, "the written file was not read");
    ProfileRecord& expected = blocks->profiles[2];
    expected = record;
    NamesAsSaved(expected);
    FuzzCheck(SameStoredFields(expected, back), "the record did not read back as written");

    // Once saved, a record goes through any number of saves and loads unchanged.
    g_disk->RemoveFile(kExport);
    FuzzCheck(WriteProfileFile(back, kExport) == 1, "the record was not written again");
    ProfileRecord& again = blocks->profiles[3];
    FuzzCheck(ReadProfileFile(again, kExport) == 1 && SameStoredFields(back, again),
              "a second save and load changed the record");
    return 0;
}
