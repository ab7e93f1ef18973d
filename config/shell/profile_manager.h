// The profile manager's decisions: the fields it starts with, what OK stores, and
// the program browser's one-program-one-profile rule.
#pragma once

#include "settings/settings_block.h"

#include <string>

// Characters that fit the record's fields with their terminators.
constexpr size_t kProfileNameMaxChars = 249;
constexpr size_t kLinkedProgramMaxChars = 499;

constexpr int kProfileManEditCurrent = 0; // the fields start with the profile's values
constexpr int kProfileManStartEmpty = 1;

struct ProfileManagerFields {
    std::wstring name; // the name box
    std::wstring path; // the path box
};
ProfileManagerFields StartProfileManager(const ProfileRecord& profile, int mode);

// OK: both boxes into the record, each cut to its field and terminated.
void StoreProfileManagerFields(ProfileRecord& profile, const std::wstring& name, const std::wstring& path);

// The program browser's filter (DialogFilter makes the platform's form of it) and
// default extension; a multiple selection counts by its first file (FirstSelectedFile).
constexpr wchar_t kProgramFileFilter[] = L"exe file(*.exe)|*.EXE|";
constexpr wchar_t kProgramFileExtension[] = L"exe";

enum class BrowseOutcome {
    Accepted,
    NoFile,
    LinkedToOtherProfile, // one program is linked to one profile only: silently refused
    PathTooLong,          // cut to fit, it would never match the program again
};

struct BrowseDecision {
    BrowseOutcome outcome = BrowseOutcome::NoFile;
    std::wstring path;    // the path box's new text (Accepted)
    bool setName = false; // the name box was empty: it takes the file title
    std::wstring name;    // the name box's new text when setName
};

// The program chosen in the browser for the profile being edited (fixed when the
// dialog opened). The other profiles' links are compared ignoring case.
BrowseDecision DecideBrowse(const SettingsBlock& working, int editedProfile, const std::wstring& chosenPath,
                            const std::wstring& nameBoxText);
