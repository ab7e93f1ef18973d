// Full SaveSettings + LoadSettings of a block with every macro slot in use, and
// on Windows the same content written and read key by key through the platform's
// private-profile functions, in the same run. Prints one line per measurement.
#include "settings/file_system.h"
#include "settings/settings_files.h"
#include "settings/testing/bench_timer.h"
#include "settings/testing/sample_block.h"
#include "settings/testing/temp_settings_folder.h"
#include "settings/text_utf16.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using Figures = BenchFigures;

// Measure and Print only fix the arguments passed to the shared bench helpers.
Figures Measure(int rounds, const std::function<void(int)>& run) { return MeasureRounds(rounds, run); }

void Print(const char* what, const Figures& f) { PrintFigures(what, f, 44, 2); }

#ifdef _WIN32
// Sixteen integer keys in the order of IntField's table, so kIntKeys[i] names the field that
// IntField(r, i) points to.
const wchar_t* const kIntKeys[] = {L"MediaOption",   L"HDDKeyboard", L"LtSwitch",     L"LtEffectType",
                                   L"LtFlag ",       L"iRGBRed",     L"iRGBGreen",    L"iRGBBlue",
                                   L"iCrlSliderPos", L"iResponTime", L"iLtPulsation", L"LtColor",
                                   L"LtControl",     L"LtSaving",    L"LtTimeout",    L"PollingRate"};

// Builds the table of field addresses on each call; i must be 0 to 15.
int32_t* IntField(ProfileRecord& r, int i) {
    int32_t* fields[] = {&r.MediaOption,   &r.HDDKeyboard, &r.LtSwitch,     &r.LtEffectType,
                         &r.LtFlag,        &r.iRGBRed,     &r.iRGBGreen,    &r.iRGBBlue,
                         &r.iCrlSliderPos, &r.iResponTime, &r.iLtPulsation, &r.LtColor,
                         &r.LtControl,     &r.LtSaving,    &r.LtTimeout,    &r.PollingRate};
    return fields[i];
}

// Writes the same content with one private-profile call per value: the two Config.ini settings,
// then for each profile file its two names, sixteen integers, six ModifyKey values and the binary
// structs.
void SaveKeyByKey(SettingsBlock& b) {
    std::wstring config = ConfigIniPath();
    WritePrivateProfileStringW(L"Setting", L"CurrentProfile", std::to_wstring(b.CurrentProfile).c_str(),
                               config.c_str());
    WritePrivateProfileStringW(L"Setting", L"KeyboardPlugIn", std::to_wstring(b.tail.KeyboardPlugIn).c_str(),
                               config.c_str());
    for (int p = 0; p < kProfileCount; ++p) {
        ProfileRecord& r = b.profiles[p];
        std::wstring path = ProfileFilePath(p);
        const wchar_t* f = path.c_str();
        WritePrivateProfileStringW(L"Setting", L"ProFileName", FieldText(r.ProFileName).c_str(), f);
        WritePrivateProfileStringW(L"Setting", L"GameFile", FieldText(r.GameFile).c_str(), f);
        for (int i = 0; i < 16; ++i) {
            WritePrivateProfileStringW(L"Setting", kIntKeys[i], std::to_wstring(*IntField(r, i)).c_str(), f);
        }
        for (int i = 0; i < 6; ++i) {
            WritePrivateProfileStringW(L"Setting", (L"ModifyKey" + std::to_wstring(i)).c_str(),
                                       std::to_wstring(r.ModifyKey[i]).c_str(), f);
        }
        // LoadKeyByKey reads these structs back with the same sizes, so a size changed here must
        // change there too.
        WritePrivateProfileStructW(L"Setting", L"standardkey", r.standardkey, sizeof r.standardkey, f);
        WritePrivateProfileStructW(L"Setting", L"GKey", r.GKey, sizeof r.GKey, f);
        // One key per macro slot, named MacroKeyInfo0, MacroKeyInfo1 and so on, so a full block
        // writes kMacroSlotCount of them per profile.
        for (int s = 0; s < kMacroSlotCount; ++s) {
            WritePrivateProfileStructW(L"Setting", (L"MacroKeyInfo" + std::to_wstring(s)).c_str(),
                                       &r.MacroKeyInfo[s], sizeof(MacroKeyInfo), f);
        }
        WritePrivateProfileStructW(L"Setting", L"apmLightInfo", r.apmLightInfo, sizeof r.apmLightInfo, f);
    }
}

// Reads back what SaveKeyByKey wrote, taking -1 for a missing integer. It then writes each whole
// record into Config.ini, matching the copies that LoadSettings also rewrites.
void LoadKeyByKey(SettingsBlock& b) {
    std::wstring config = ConfigIniPath();
    b.CurrentProfile =
        static_cast<int32_t>(GetPrivateProfileIntW(L"Setting", L"CurrentProfile", -1, config.c_str()));
    b.tail.KeyboardPlugIn =
        static_cast<int32_t>(GetPrivateProfileIntW(L"Setting", L"KeyboardPlugIn", -1, config.c_str()));
    // One 8192-character buffer is reused for both text keys of every profile; longer values are
    // cut to fit.
    std::vector<wchar_t> text(8192);
    for (int p = 0; p < kProfileCount; ++p) {
        ProfileRecord& r = b.profiles[p];
        std::wstring path = ProfileFilePath(p);
        const wchar_t* f = path.c_str();
        GetPrivateProfileStringW(L"Setting", L"ProFileName", L"", text.data(), 8192, f);
        SetFieldText(r.ProFileName, text.data());
        GetPrivateProfileStringW(L"Setting", L"GameFile", L"", text.data(), 8192, f);
        SetFieldText(r.GameFile, text.data());
        for (int i = 0; i < 16; ++i) {
            std::wstring key = kIntKeys[i];
            // "LtFlag " is written with its trailing space but looked up here without it.
            while (key.back() == L' ') {
                key.pop_back();
            }
            *IntField(r, i) = static_cast<int32_t>(GetPrivateProfileIntW(L"Setting", key.c_str(), -1, f));
        }
        for (int i = 0; i < 6; ++i) {
            r.ModifyKey[i] = static_cast<int32_t>(
                GetPrivateProfileIntW(L"Setting", (L"ModifyKey" + std::to_wstring(i)).c_str(), -1, f));
        }
        GetPrivateProfileStructW(L"Setting", L"standardKey", r.standardkey, sizeof r.standardkey, f);
        GetPrivateProfileStructW(L"Setting", L"GKey", r.GKey, sizeof r.GKey, f);
        for (int s = 0; s < kMacroSlotCount; ++s) {
            GetPrivateProfileStructW(L"Setting", (L"MacroKeyInfo" + std::to_wstring(s)).c_str(),
                                     &r.MacroKeyInfo[s], sizeof(MacroKeyInfo), f);
        }
        GetPrivateProfileStructW(L"Setting", L"apmLightInfo", r.apmLightInfo, sizeof r.apmLightInfo, f);
        // Section and key are both Default followed by the profile number, e.g. Default2 for
        // profile 2, and hold the whole ProfileRecord.
        std::wstring section = L"Default" + std::to_wstring(p);
        WritePrivateProfileStructW(section.c_str(), section.c_str(), &r, sizeof r, config.c_str());
    }
}
#endif

} // namespace

// Optional argument: the application-data folder to work in (default: a fresh
// temporary folder), so the same run can be made on different file systems.
int main(int argc, char** argv) {
    TempSettingsFolder folder;
    std::unique_ptr<FileSystem> chosen;
    // With a folder argument, the chosen file system is installed for the whole run;
    // SetFileSystem(nullptr) before returning drops it while chosen still lives.
    if (argc > 1) {
        chosen = MakeFileSystemWithAppData(WideFromUtf8(argv[1]));
        SetFileSystem(chosen.get());
    }
    // Both folders are made before timing starts, so no round pays for creating them.
    ActiveFileSystem().CreateFolder(SettingsFolder());
    ActiveFileSystem().CreateFolder(SettingsFolder() + L"config");
    std::printf("settings folder: %s\n", Utf8FromWide(SettingsFolder()).c_str());
    auto blocks = std::vector<std::unique_ptr<SettingsBlock>>();
    blocks.push_back(MakeSampleBlock(1));
    blocks.push_back(MakeSampleBlock(2));
    // loaded is only written into; its contents are never checked.
    auto loaded = MakeZeroBlock();
    const int rounds = 40;

    // Alternating two blocks makes every save rewrite every file and every load
    // rewrite Config.ini's copies, the most work either can do.
    Figures save = Measure(rounds, [&](int i) { SaveSettings(*blocks[i % 2]); });
    // Times a save plus a load per round; together with the save figures above it yields the
    // load-only estimate.
    Figures load = Measure(rounds, [&](int i) {
        SaveSettings(*blocks[i % 2]);
        LoadSettings(*loaded);
    });
    Figures both = Measure(rounds, [&](int i) {
        SaveSettings(*blocks[i % 2]);
        LoadSettings(*loaded);
    });
    Print("ours: SaveSettings", save);
    Print("ours: SaveSettings + LoadSettings", both);
    // Only the median is filled, e.g. 12.50 ms for save plus load minus 8.00 ms for save prints
    // 4.50 ms.
    Figures loadOnly{load.median - save.median, 0, 0};
    std::printf("%-44s median %8.2f ms (difference of the two above)\n", "ours: LoadSettings",
                loadOnly.median);

#ifdef _WIN32
    // Five rounds against forty for ours; medians are compared, not totals, so the round counts
    // need not match.
    const int keyRounds = 5;
    Figures keySave = Measure(keyRounds, [&](int i) { SaveKeyByKey(*blocks[i % 2]); });
    Figures keyBoth = Measure(keyRounds, [&](int i) {
        SaveKeyByKey(*blocks[i % 2]);
        LoadKeyByKey(*loaded);
    });
    Print("key by key: private-profile save", keySave);
    Print("key by key: private-profile save + load", keyBoth);
    // A ratio of medians, e.g. 60 ms key by key against 8 ms for ours prints 7.5x.
    std::printf("%-44s %8.1fx\n", "save + load, key by key / ours", keyBoth.median / both.median);
#endif
    // Unsets chosen before it is destroyed at the end of main.
    SetFileSystem(nullptr);
    return 0;
}
