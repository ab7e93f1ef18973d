/*
 * Computes what the profile manager dialog starts with and what OK stores, converting between the
 * record's fields and wide strings. It also decides whether a browsed program may be linked to the
 * edited profile.
 */
#include "config/shell/profile_manager.h"

#include "settings/path_compare.h"
#include "config/shell/path_text.h"
#include "settings/text_utf16.h"

ProfileManagerFields StartProfileManager(const ProfileRecord& profile, int mode) {
    ProfileManagerFields fields;
    // Any other mode, including start-empty, leaves both boxes empty.
    if (mode == kProfileManEditCurrent) {
        fields.name = FieldText(profile.ProFileName);
        fields.path = FieldText(profile.GameFile);
    }
    return fields;
}

void StoreProfileManagerFields(ProfileRecord& profile, const std::wstring& name, const std::wstring& path) {
    SetFieldText(profile.ProFileName, name);
    SetFieldText(profile.GameFile, path);
}

BrowseDecision DecideBrowse(const SettingsBlock& working, int editedProfile, const std::wstring& chosenPath,
                            const std::wstring& nameBoxText) {
    BrowseDecision d;
    if (chosenPath.empty()) {
        return d;
    }
    // The field holds UTF-16: a character outside the basic plane takes two.
    if (WideToUtf16(chosenPath).size() > kLinkedProgramMaxChars) {
        d.outcome = BrowseOutcome::PathTooLong;
        return d;
    }
    // The raw chosen text is compared with each other profile's stored link, and the first match
    // refuses the choice.
    for (int p = 0; p < kProfileCount; ++p) {
        if (p != editedProfile &&
            PathsEqualIgnoringCase(chosenPath, FieldText(working.profiles[p].GameFile))) {
            d.outcome = BrowseOutcome::LinkedToOtherProfile;
            return d;
        }
    }
    d.outcome = BrowseOutcome::Accepted;
    d.path = chosenPath;
    // A name already typed is kept; only an empty box takes the title, so "C:\g\Run.exe" gives
    // "Run".
    if (nameBoxText.empty()) {
        d.setName = true;
        d.name = FileTitleOf(chosenPath);
    }
    return d;
}
