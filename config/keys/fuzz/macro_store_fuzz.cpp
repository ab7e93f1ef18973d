// "sequence.dat" as anything may have left it: LoadMacroStore reads any bytes
// through the file-system seam into a store within its capacity, every entry with
// 0..50 events and a terminated name; a damaged file is kept aside byte for byte at
// the next save; and what was read saves and loads again the same, from a file that
// no longer counts as damaged.
#include "config/keys/macro_store.h"
#include "config/keys/macro_store_file.h"
#include "settings/fuzz/fuzz_support.h"
#include "settings/settings_files.h"
#include "settings/testing/simulated_disk.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

SimulatedDisk* g_disk = nullptr;

bool SameEntries(const std::vector<MacroEntry>& a, const std::vector<MacroEntry>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(MacroEntry)) == 0);
}

std::string FileBytes(const std::wstring& path) {
    std::string bytes;
    g_disk->ReadWholeFile(path, &bytes);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_disk = new SimulatedDisk();
    SetFileSystem(g_disk);
    g_disk->CreateFolder(SettingsFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TallyInput(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    g_disk->Restart(false); // forgets the step log, which would grow with every run
    g_disk->PutFile(MacroStorePath(), input);
    g_disk->RemoveFile(MacroStoreBackupPath());

    ClearMacroStore();
    const int read = LoadMacroStore();
    const CMacroStore& store = TheMacroStore();
    FuzzCheck(read == store.Count(), "the load reports another count than it read");
    FuzzCheck(store.Count() <= kMacroStoreCapacity, "the store holds more than its capacity");
    for (const MacroEntry& e : store.Entries()) {
        FuzzCheck(e.EventCount >= 0 && e.EventCount <= kMaxMacroEvents, "an event count outside 0..50");
        FuzzCheck(std::find(std::begin(e.MacroName), std::end(e.MacroName), 0) != std::end(e.MacroName),
                  "a name without its terminator");
    }
    const std::vector<MacroEntry> loaded = store.Entries();

    FuzzCheck(SaveMacroStore() == 1, "the loaded store was not saved");
    if (g_disk->FileExists(MacroStoreBackupPath())) {
        FuzzCheck(FileBytes(MacroStoreBackupPath()) == input, "the damaged file was not kept as it was");
    }
    const std::string saved = FileBytes(MacroStorePath());

    ClearMacroStore();
    FuzzCheck(LoadMacroStore() == static_cast<int>(loaded.size()), "the saved store loads another count");
    FuzzCheck(SameEntries(TheMacroStore().Entries(), loaded), "the store did not read back as saved");

    // The saved file is sound: a second save keeps no copy aside and writes the same bytes.
    g_disk->RemoveFile(MacroStoreBackupPath());
    FuzzCheck(SaveMacroStore() == 1, "the store was not saved again");
    FuzzCheck(!g_disk->FileExists(MacroStoreBackupPath()), "a file the store wrote counts as damaged");
    FuzzCheck(FileBytes(MacroStorePath()) == saved, "a second save wrote other bytes");

    // A store that holds entries reads nothing from the file.
    if (!loaded.empty()) {
        FuzzCheck(LoadMacroStore() == 0 && SameEntries(TheMacroStore().Entries(), loaded),
                  "a load changed a store that held entries");
    }
    ClearMacroStore();
    return 0;
}
