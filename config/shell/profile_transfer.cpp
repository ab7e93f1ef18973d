/*
 * Writes a profile record out as a profile file and reads such a file back into the working copy.
 * Export refuses settings files, writes the file, records its title in Config.ini and keeps a
 * copy. Import checks the size before and after reading, parses the bytes, checks that they look
 * like a profile, keeps a copy, merges the values and then flags the profile changed. Both act
 * only on indexes 0..kProfileCount-1 and otherwise return the default InvalidProfile status.
 */
#include "config/shell/profile_transfer.h"

#include "config/shell/path_text.h"
#include "config/shell/settings_paths.h"
#include "settings/diag.h"
#include "settings/file_system.h"
#include "settings/ini_document.h"
#include "settings/settings_files.h"

#include <string>

namespace {

bool ValidProfile(int profile) { return profile >= 0 && profile < kProfileCount; }

constexpr char16_t kSetting[] = u"Setting";

// Keys only a profile file holds; a file with none of them is something else
// (Config.ini has a "Setting" section too).
const char16_t* const kProfileKeys[] = {
    u"ProFileName",  u"GameFile", u"MediaOption",  u"HDDKeyboard", u"LtSwitch",      u"LtEffectType",
    u"LtFlag",       u"iRGBRed",  u"iRGBGreen",    u"iRGBBlue",    u"iCrlSliderPos", u"iResponTime",
    u"iLtPulsation", u"LtColor",  u"LtControl",    u"LtSaving",    u"LtTimeout",     u"PollingRate",
    u"standardKey",  u"GKey",     u"apmLightInfo",
};

bool LooksLikeProfile(const IniDocument& doc) {
    if (!doc.HasSection(kSetting)) {
        return false;
    }
    for (const char16_t* key : kProfileKeys) {
        if (doc.HasKey(kSetting, key)) {
            return true;
        }
    }
    // Numbered keys count as well: "MacroKeyInfo" or "ModifyKey" followed by any slot number from
    // 0 up to kMacroSlotCount-1.
    for (int i = 0; i < kMacroSlotCount; ++i) {
        const std::string n = std::to_string(i);
        if (doc.HasKey(kSetting, u"MacroKeyInfo" + std::u16string(n.begin(), n.end())) ||
            doc.HasKey(kSetting, u"ModifyKey" + std::u16string(n.begin(), n.end()))) {
            return true;
        }
    }
    return false;
}

bool CopyBytes(const std::string& bytes, const std::wstring& target) {
    return ActiveFileSystem().WriteFileAtomically(target, bytes);
}

} // namespace

ExportResult ExportProfile(const SettingsBlock& working, int profile, const std::wstring& chosenPath) {
    ExportResult result;
    if (!ValidProfile(profile)) {
        return result;
    }
    if (IsSettingsFile(chosenPath)) {
        DiagPrintf(L"ExportProfile: %ls is a settings file, not written\n", chosenPath.c_str());
        result.status = ExportStatus::RefusedSettingsFile;
        return result;
    }
    // Only a result of 1 counts as written; any other value gives WriteFailed with nothing
    // recorded.
    if (WriteFreshProfileFile(working.profiles[profile], chosenPath) != 1) {
        result.status = ExportStatus::WriteFailed;
        return result;
    }
    result.status = ExportStatus::Exported;
    const std::wstring title = FileTitleOf(chosenPath);
    EnsureSettingsFolders();
    // Sections are numbered from 1, so profile 0 records its title under "Profile1".
    result.nameRecorded = RecordExportName(profile + 1, title) == 1;
    const std::wstring copyPath = ExportCopyPath(title);
    // If the chosen file already is the copy, nothing more is written and the copy counts as kept.
    // A copy path that lands on a settings file is skipped, and copyKept stays false.
    if (SameFileUnderAnySpelling(copyPath, chosenPath)) {
        result.copyKept = true;
    } else if (!IsSettingsFile(copyPath)) {
        std::string bytes;
        // The copy is made from the file just written, read back from disk.
        result.copyKept = ActiveFileSystem().ReadWholeFile(chosenPath, &bytes) && CopyBytes(bytes, copyPath);
    }
    return result;
}

ImportResult ImportProfile(SettingsBlock& working, int profile, const std::wstring& chosenPath) {
    ImportResult result;
    if (!ValidProfile(profile)) {
        return result;
    }
    FileSystem& fs = ActiveFileSystem();
    uint64_t size = 0;
    if (!fs.FileSize(chosenPath, &size)) {
        result.status = ImportStatus::Unreadable;
        return result;
    }
    if (size > kMaxProfileFileBytes) {
        result.status = ImportStatus::TooLarge;
        return result;
    }
    std::string bytes;
    if (!fs.ReadWholeFile(chosenPath, &bytes)) {
        result.status = ImportStatus::Unreadable;
        return result;
    }
    if (bytes.size() > kMaxProfileFileBytes) { // grew since it was measured
        result.status = ImportStatus::TooLarge;
        return result;
    }
    IniDocument doc;
    doc.ParseBytes(bytes);
    if (!LooksLikeProfile(doc)) {
        result.status = ImportStatus::NotAProfile;
        return result;
    }
    EnsureSettingsFolders();
    // A failed copy only leaves copyKept false; the import continues from the bytes already read.
    result.copyKept = CopyBytes(bytes, ImportCopyPath(FileTitleOf(chosenPath)));

    ProfileRecord& target = working.profiles[profile];
    // The merge works on a copy so that any refused macro slot can be restored from the unchanged
    // target before anything is stored.
    ProfileRecord read = target;
    MergeProfileDocument(read, doc);
    for (int i = 0; i < kMacroSlotCount; ++i) {
        if (read.MacroKeyInfo[i].EventCount > kMaxMacroEvents) {
            read.MacroKeyInfo[i] = target.MacroKeyInfo[i];
            ++result.slotsRefused;
        }
    }
    target = read;
    // Every macro slot of the profile and its light, key, ModifyKey and import flags are set
    // regardless of which fields the merge actually changed.
    ChangeFlags& t = working.tail;
    for (int i = 0; i < kMacroSlotCount; ++i) {
        t.MacroChanged[profile][i] = 1;
    }
    t.LightChanged[profile] = 1;
    t.KeyMatrixChanged[profile] = 1;
    t.ModifyKeyChanged[profile] = 1;
    t.ImportChanged[profile] = 1;
    result.status = ImportStatus::Imported;
    return result;
}
