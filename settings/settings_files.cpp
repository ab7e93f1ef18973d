/*
 * Moves keyboard settings between a SettingsBlock and the per-user settings folder. That folder
 * holds Config.ini, with the current profile, the plug-in flag, ApplyOwed, FileName entries and a
 * checksummed copy of each profile, plus one .gkp file per profile. FillProfile and StoreProfile
 * map a ProfileRecord to Setting keys, with the integers driven by kIntKeys through member
 * pointers. Config.ini functions take the settings lock and then g_filesMutex, while the
 * profile-file ones take only the mutex. Documents are loaded, changed and passed to UpdateIniFile
 * with whether the file existed and whether anything changed.
 */
#include "settings/settings_files.h"
#include "settings/diag.h"
#include "settings/factory_defaults.h"
#include "settings/file_system.h"
#include "settings/ini_document.h"
#include "settings/ini_file.h"
#include "settings/settings_lock.h"
#include "settings/temporary_files.h"
#include "settings/text_utf16.h"

#include <mutex>
#include <string>

namespace {

// The service reads and saves from two threads; file access is serialised here,
// the block itself by the callers.
std::recursive_mutex g_filesMutex;

constexpr char16_t kSetting[] = u"Setting";
constexpr size_t kStringBufferChars = 8192;

// The member pointer lets one table drive both FillProfile and StoreProfile; the two names differ
// only where the written name loses a blank on reading.
struct IntKey {
    const char16_t* writeName;
    const char16_t* readName;
    int32_t ProfileRecord::*field;
};

// In the order the profile file holds them. "LtFlag " is written with its
// trailing blank, which the INI format drops.
const IntKey kIntKeys[] = {
    {u"MediaOption", u"MediaOption", &ProfileRecord::MediaOption},
    {u"HDDKeyboard", u"HDDKeyboard", &ProfileRecord::HDDKeyboard},
    {u"LtSwitch", u"LtSwitch", &ProfileRecord::LtSwitch},
    {u"LtEffectType", u"LtEffectType", &ProfileRecord::LtEffectType},
    {u"LtFlag ", u"LtFlag", &ProfileRecord::LtFlag},
    {u"iRGBRed", u"iRGBRed", &ProfileRecord::iRGBRed},
    {u"iRGBGreen", u"iRGBGreen", &ProfileRecord::iRGBGreen},
    {u"iRGBBlue", u"iRGBBlue", &ProfileRecord::iRGBBlue},
    {u"iCrlSliderPos", u"iCrlSliderPos", &ProfileRecord::iCrlSliderPos},
    {u"iResponTime", u"iResponTime", &ProfileRecord::iResponTime},
    {u"iLtPulsation", u"iLtPulsation", &ProfileRecord::iLtPulsation},
    {u"LtColor", u"LtColor", &ProfileRecord::LtColor},
    {u"LtControl", u"LtControl", &ProfileRecord::LtControl},
    {u"LtSaving", u"LtSaving", &ProfileRecord::LtSaving},
    {u"LtTimeout", u"LtTimeout", &ProfileRecord::LtTimeout},
    {u"PollingRate", u"PollingRate", &ProfileRecord::PollingRate},
};

// Example: Numbered(u"ModifyKey", 3) gives "ModifyKey3", and Numbered(u"Default", 2) gives
// "Default2".
std::u16string Numbered(const char16_t* name, int n) {
    std::string digits = std::to_string(n);
    return std::u16string(name) + std::u16string(digits.begin(), digits.end());
}

// Stops at the first zero or at capacity, so a field filled to the end without a terminator is
// still read within bounds.
std::u16string StoredText(const StoredChar* field, size_t capacity) {
    size_t n = 0;
    while (n < capacity && field[n] != 0) {
        ++n;
    }
    return std::u16string(field, n);
}

template <size_t N> void StoreText(StoredChar (&field)[N], const std::u16string& text) {
    SetFieldText(field, Utf16ToWide(text));
}

// What a key the file lacks reads as, and an integer left empty: the platform's
// defaults (empty text, -1), or the field's own value. A name or path given empty
// is one: it empties the field either way.
enum class Missing { Default, KeepField };

// In Default mode, a missing or empty integer reads -1 and a missing text reads empty. In
// KeepField mode, "iRGBRed=" or no iRGBRed key leaves the field as it was. In both modes, a struct
// field stays unchanged when its value is missing or fails the checksum.
void FillProfile(ProfileRecord& r, const IniDocument& doc, Missing missing = Missing::Default) {
    const bool keep = missing == Missing::KeepField;
    std::u16string_view value;
    // Only whether RawValue finds a key with '=' matters here; the value it fills is not used.
    if (!keep || doc.RawValue(kSetting, u"ProFileName", &value)) {
        StoreText(r.ProFileName, doc.GetString(kSetting, u"ProFileName", u"", kStringBufferChars));
    }
    if (!keep || doc.RawValue(kSetting, u"GameFile", &value)) {
        StoreText(r.GameFile, doc.GetString(kSetting, u"GameFile", u"", kStringBufferChars));
    }
    for (const IntKey& k : kIntKeys) {
        r.*k.field = doc.GetInt(kSetting, k.readName, keep ? r.*k.field : -1);
    }
    for (int i = 0; i < 6; ++i) {
        r.ModifyKey[i] = doc.GetInt(kSetting, Numbered(u"ModifyKey", i), keep ? r.ModifyKey[i] : -1);
    }
    doc.GetStruct(kSetting, u"standardKey", r.standardkey, sizeof r.standardkey);
    doc.GetStruct(kSetting, u"GKey", r.GKey, sizeof r.GKey);
    for (int i = 0; i < kMacroSlotCount; ++i) {
        doc.GetStruct(kSetting, Numbered(u"MacroKeyInfo", i), &r.MacroKeyInfo[i], sizeof r.MacroKeyInfo[i]);
    }
    doc.GetStruct(kSetting, u"apmLightInfo", r.apmLightInfo, sizeof r.apmLightInfo);
}

// |= is used rather than || so that every setter runs; the result is true when any key was added
// or altered.
bool StoreProfile(const ProfileRecord& r, IniDocument& doc) {
    bool changed = doc.SetText(kSetting, u"ProFileName", StoredText(r.ProFileName, 250));
    changed |= doc.SetText(kSetting, u"GameFile", StoredText(r.GameFile, 500));
    for (const IntKey& k : kIntKeys) {
        changed |= doc.SetInt(kSetting, k.writeName, r.*k.field);
    }
    for (int i = 0; i < 6; ++i) {
        changed |= doc.SetInt(kSetting, Numbered(u"ModifyKey", i), r.ModifyKey[i]);
    }
    changed |= doc.SetStruct(kSetting, u"standardkey", r.standardkey, sizeof r.standardkey);
    changed |= doc.SetStruct(kSetting, u"GKey", r.GKey, sizeof r.GKey);
    for (int i = 0; i < kMacroSlotCount; ++i) {
        changed |= doc.SetStruct(kSetting, Numbered(u"MacroKeyInfo", i), &r.MacroKeyInfo[i],
                                 sizeof r.MacroKeyInfo[i]);
    }
    changed |= doc.SetStruct(kSetting, u"apmLightInfo", r.apmLightInfo, sizeof r.apmLightInfo);
    return changed;
}

} // namespace

std::wstring SettingsFolder() {
    std::wstring appData = ActiveFileSystem().AppDataFolder();
    // With no AppData folder, every path built from this one becomes relative, such as
    // config\Default0.gkp.
    if (appData.empty()) {
        return std::wstring();
    }
    return appData + L"\\Dravex Orsel RGB\\";
}

std::wstring ConfigIniPath() { return SettingsFolder() + L"Config.ini"; }

std::wstring ProfileFilePath(int profile) {
    return SettingsFolder() + L"config\\Default" + std::to_wstring(profile) + L".gkp";
}

// FillProfile runs in Default mode whether or not the file was read, so texts and integers are
// overwritten either way; the return value only reports the read.
int ReadProfileFile(ProfileRecord& record, const std::wstring& path) {
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    IniDocument doc;
    bool read = LoadIniFile(path, &doc);
    FillProfile(record, doc);
    return read ? 1 : 0;
}

// Loading first keeps any keys this code does not write, and UpdateIniFile learns whether the file
// existed and whether a key changed.
int WriteProfileFile(const ProfileRecord& record, const std::wstring& path) {
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    IniDocument doc;
    bool existed = LoadIniFile(path, &doc);
    bool changed = StoreProfile(record, doc);
    return UpdateIniFile(path, doc, existed, changed) ? 1 : 0;
}

void MergeProfileDocument(ProfileRecord& record, const IniDocument& doc) {
    FillProfile(record, doc, Missing::KeepField);
}

// Starts from an empty document, so the file holds only the keys StoreProfile writes, and it is
// saved whether or not anything changed.
int WriteFreshProfileFile(const ProfileRecord& record, const std::wstring& path) {
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    IniDocument doc;
    StoreProfile(record, doc);
    if (!SaveIniFile(path, doc)) {
        DiagPrintf(L"Settings file not written: %ls\n", path.c_str());
        return 0;
    }
    return 1;
}

int LoadSettings(SettingsBlock& block) {
    SettingsLockHold shared;
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    const std::wstring configPath = ConfigIniPath();
    IniDocument config;
    bool configExisted = LoadIniFile(configPath, &config);
    block.CurrentProfile = config.GetInt(kSetting, u"CurrentProfile", -1);
    block.tail.KeyboardPlugIn = config.GetInt(kSetting, u"KeyboardPlugIn", -1);
    bool changed = false;
    // A profile whose file cannot be loaded is reset, and its Config.ini copy is not touched. Each
    // loaded profile is mirrored there, and Config.ini is written only when a mirror changed.
    for (int p = 0; p < kProfileCount; ++p) {
        IniDocument profile;
        if (!LoadIniFile(ProfileFilePath(p), &profile)) {
            ResetProfile(block.profiles[p], p);
            continue;
        }
        FillProfile(block.profiles[p], profile);
        std::u16string section = Numbered(u"Default", p);
        // Example: profile 2 goes to section Default2 under key Default2, as the whole record in
        // hexadecimal plus a checksum pair.
        changed |= config.SetStruct(section, section, &block.profiles[p], sizeof(ProfileRecord));
    }
    if (changed) {
        UpdateIniFile(configPath, config, configExisted, changed);
    }
    // Returns 1 whatever was read or written.
    return 1;
}

int SaveSettings(const SettingsBlock& block) {
    SettingsLockHold shared;
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    const std::wstring configPath = ConfigIniPath();
    IniDocument config;
    bool configExisted = LoadIniFile(configPath, &config);
    bool changed = config.SetInt(kSetting, u"CurrentProfile", block.CurrentProfile);
    changed |= config.SetInt(kSetting, u"KeyboardPlugIn", block.tail.KeyboardPlugIn);
    bool ok = UpdateIniFile(configPath, config, configExisted, changed);
    for (int p = 0; p < kProfileCount; ++p) {
        // The write is placed left of && so every profile is written even after an earlier
        // failure.
        ok = WriteProfileFile(block.profiles[p], ProfileFilePath(p)) == 1 && ok;
    }
    return ok ? 1 : 0;
}

int UpdateSettings(SettingsBlock& block, const std::function<void(SettingsBlock&)>& change) {
    SettingsLockHold shared;
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    // Reloading under both locks makes change work on what the files hold now, and the mutex stays
    // held from load to save.
    LoadSettings(block);
    change(block);
    return SaveSettings(block);
}

void InitSetting(SettingsBlock& block) {
    SettingsLockHold shared;
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    DiagWrite(L"InitSetting\n");
    FileSystem& fs = ActiveFileSystem();
    const std::wstring folder = SettingsFolder();
    // What a save cut short by a crash or a power loss left beside its files.
    if (const int left = RemoveLeftTemporaryFiles(folder) + RemoveLeftTemporaryFiles(folder + L"config\\")) {
        DiagPrintf(L"Left temporary files removed: %d\n", left);
    }
    // An existing Config.ini means the settings are loaded as they are. Otherwise the folders are
    // made, CurrentProfile is set to 0, ResetAllProfiles is applied and the block is saved.
    if (fs.FileExists(folder + L"Config.ini")) {
        DiagWrite(L"Path exsit!\n");
        LoadSettings(block);
        return;
    }
    // Skipped when the folder is empty, as there is nothing to create.
    if (!folder.empty()) {
        fs.CreateFolder(folder);
    }
    if (fs.CreateFolder(folder + L"config\\")) {
        DiagWrite(L"CreateDirectory config!\n");
    }
    block.CurrentProfile = 0;
    ResetAllProfiles(block);
    SaveSettings(block);
}

int RecordApplyOwed(bool owed) {
    SettingsLockHold shared;
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    const std::wstring configPath = ConfigIniPath();
    IniDocument config;
    if (!LoadIniFile(configPath, &config)) {
        // Config.ini is never made from this key alone, nor an unreadable one replaced.
        return owed ? 0 : 1;
    }
    // A missing ApplyOwed key reads as 0, so clearing it needs no write, and an already equal
    // state returns 1 without writing.
    if ((config.GetInt(kSetting, u"ApplyOwed", 0) != 0) == owed) {
        return 1;
    }
    config.SetInt(kSetting, u"ApplyOwed", owed ? 1 : 0);
    return UpdateIniFile(configPath, config, true, true) ? 1 : 0;
}

bool ApplyOwedRecorded() {
    SettingsLockHold shared;
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    IniDocument config;
    LoadIniFile(ConfigIniPath(), &config);
    // A missing ApplyOwed key reads as 0, giving false.
    return config.GetInt(kSetting, u"ApplyOwed", 0) != 0;
}

int RecordExportName(int index, const std::wstring& fileName) {
    SettingsLockHold shared;
    std::lock_guard<std::recursive_mutex> lock(g_filesMutex);
    const std::wstring configPath = ConfigIniPath();
    IniDocument config;
    bool existed = LoadIniFile(configPath, &config);
    // Example: index 1 writes FileName in section Profile1; SetText keeps edge blanks and quotes
    // readable as they were.
    bool changed = config.SetText(Numbered(u"Profile", index), u"FileName", WideToUtf16(fileName));
    return UpdateIniFile(configPath, config, existed, changed) ? 1 : 0;
}
