// Profile export and import: the profile being edited written to a file of the
// user's choice, and such a file read into it. The file dialogs are the caller's;
// the profile index is the one fixed when the dialog opened.
#pragma once

#include "settings/settings_block.h"

#include <cstdint>
#include <string>

// The import and export dialogs' filter (DialogFilter makes the platform's form of
// it) and default extension.
constexpr wchar_t kProfileFileFilter[] = L"Gaming Keyboard Profile(*.gkp)|*.GKP|";
constexpr wchar_t kProfileFileExtension[] = L"gkp";

// A profile file is about 110 KB; anything beyond this is not one and is not read.
constexpr uint64_t kMaxProfileFileBytes = 4u << 20;

enum class ExportStatus {
    Exported,
    RefusedSettingsFile, // the chosen file is one of the settings folder's own files
    WriteFailed,
    InvalidProfile,
};

struct ExportResult {
    ExportStatus status = ExportStatus::InvalidProfile;
    bool nameRecorded = false; // "FileName" of "Profile%d" in Config.ini
    bool copyKept = false;     // the copy in the "config" folder
};

// Writes profile `profile` of the working copy to the chosen file, from scratch;
// records the file title for it in Config.ini and keeps a copy as
// "config\<title>.gkp". Never writes over a settings file: a chosen settings file
// is refused, and a copy that would land on one ("Default2") is not made.
ExportResult ExportProfile(const SettingsBlock& working, int profile, const std::wstring& chosenPath);

enum class ImportStatus {
    Imported,
    Unreadable,  // cannot be opened or read: nothing changes
    TooLarge,    // beyond kMaxProfileFileBytes: nothing is read or changed
    NotAProfile, // no "Setting" section, or none of the profile's keys in it: nothing changes
    InvalidProfile,
};

struct ImportResult {
    ImportStatus status = ImportStatus::InvalidProfile;
    bool copyKept = false; // the copy "<title>.gkp" in the settings folder
    int slotsRefused = 0;  // macro slots that read cleanly but hold more events than a slot can
};

// Reads the chosen file into profile `profile` of the working copy and marks it
// changed (macro slots, lighting, key matrix, ModifyKey, import). Only what reads
// cleanly changes: a struct value of the wrong length or checksum, a macro slot
// with more than 50 events, a key the file lacks and an integer left empty leave
// their fields as they were; strings are cut to their fields (an empty one empties
// its field: a profile exported without a linked program has none). The profile is
// read from the bytes that were checked, never from the copy, so a failed copy
// cannot make it read a stale or missing file.
ImportResult ImportProfile(SettingsBlock& working, int profile, const std::wstring& chosenPath);
