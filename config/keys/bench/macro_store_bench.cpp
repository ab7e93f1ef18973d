// Load and save of a full macro store (99 macros of 50 events), the most the
// macro manager lets a user make. Prints one line per measurement.
#include "config/keys/macro_store.h"
#include "settings/file_system.h"
#include "settings/settings_files.h"
#include "settings/testing/bench_timer.h"
#include "settings/testing/temp_settings_folder.h"
#include "settings/text_utf16.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Figures = BenchFigures;

Figures Measure(int rounds, const std::function<void(int)>& run) { return MeasureRounds(rounds, run); }

void Print(const char* what, const Figures& f) { PrintFigures(what, f, 36, 3); }

// Fills the store to the manager's limit, with the full event count in every macro. The seed
// shifts repeat counts, usages and delays so the two stores write different bytes. With seed 1 the
// first macro repeats 1 + (1 + 0) % 255 = 2 times, and its first event has usage 4 + 1 % 60 = 5;
// with seed 2 these are 3 and 6.
void Fill(CMacroStore& store, unsigned seed) {
    store.Clear();
    for (int m = 0; m < kMaxManagerMacros; ++m) {
        MacroEntry e{};
        // The accented and CJK characters put non-ASCII text into every name that is saved and
        // loaded.
        SetFieldText(e.MacroName, L"Macro " + std::to_wstring(m) + L" \u00e9\u6210");
        e.RepeatCount = 1 + static_cast<int>((seed + static_cast<unsigned>(m)) % 255);
        e.EventCount = kMaxMacroEvents;
        for (int i = 0; i < kMaxMacroEvents; ++i) {
            e.Events[i] = {static_cast<uint8_t>(4 + (seed + static_cast<unsigned>(i)) % 60),
                           static_cast<uint8_t>(1 + i % 2),
                           static_cast<uint16_t>((seed * 7 + static_cast<unsigned>(i)) % 3000)};
        }
        store.Append(e);
    }
}

} // namespace

int main(int argc, char** argv) {
    // An optional folder (e.g. on tmpfs) holds the settings folder; otherwise a temporary one.
    std::unique_ptr<TempSettingsFolder> temp;
    std::unique_ptr<FileSystem> chosen;
    if (argc > 1) {
        chosen = MakeFileSystemWithAppData(WideFromUtf8(argv[1]));
        SetFileSystem(chosen.get());
    } else {
        temp = std::make_unique<TempSettingsFolder>();
    }
    // The settings folder must exist before the first save writes into it.
    ActiveFileSystem().CreateFolder(SettingsFolder());
    const int rounds = 60;
    CMacroStore stores[2];
    Fill(stores[0], 1);
    Fill(stores[1], 2);
    // Rounds alternate between the two stores, so each save replaces the file with other content.
    Print("SaveMacroStore (99 x 50 events)", Measure(rounds, [&](int i) {
              if (stores[i % 2].Save() != 1) {
                  std::fprintf(stderr, "save failed\n");
              }
          }));
    CMacroStore loaded;
    // The store is cleared every round because a store that already holds entries reads nothing
    // from the file, and the count check would then fail.
    Print("ClearMacroStore + LoadMacroStore", Measure(rounds, [&](int) {
              loaded.Clear();
              if (loaded.Load() != kMaxManagerMacros) {
                  std::fprintf(stderr, "load failed\n");
              }
          }));
    Print("save + load", Measure(rounds, [&](int i) {
              stores[i % 2].Save();
              loaded.Clear();
              loaded.Load();
          }));
    // The seam is detached while the chosen file system still lives; that file system is destroyed
    // on return.
    SetFileSystem(nullptr);
    return 0;
}
