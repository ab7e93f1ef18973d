/*
 * Decides where start-up reads the settings from, prepares both blocks after loading, and on apply
 * moves the working copy into the files and then into the saved copy.
 */
#include "config/shell/start_and_apply.h"

#include "config/shell/change_flags.h"
#include "config/shell/config_messages.h"
#include "config/shell/settings_paths.h"
#include "settings/settings_files.h"

#include <cstddef>
#include <cstring>

int StartProfileIndex(int32_t value) { return value >= 0 && value < kProfileCount ? value : 0; }

bool ViewUsable(bool viewMapped, uint64_t viewSize, MutexWait wait) {
    return viewMapped && viewSize >= sizeof(SettingsBlock) && wait == MutexWait::Acquired;
}

StartSource ChooseStartSource(bool viewMapped, uint64_t viewSize, MutexWait wait) {
    return ViewUsable(viewMapped, viewSize, wait) ? StartSource::SharedView : StartSource::SettingsFiles;
}

void MakeEmptySavedCopy(SettingsBlock& saved) {
    // Clears every byte up to AdvancedChanged in the tail; AdvancedChanged and every field after
    // it keep their bytes.
    constexpr size_t kClearedBytes = offsetof(SettingsBlock, tail) + offsetof(ChangeFlags, AdvancedChanged);
    std::memset(&saved, 0, kClearedBytes);
    saved.CurrentProfile = -1;
}

bool FinishStart(SettingsBlock& saved, SettingsBlock& working, StartSource source) {
    if (source == StartSource::SharedView) {
        ClearChangeFlags(saved);
    }
    saved.CurrentProfile = StartProfileIndex(saved.CurrentProfile);
    // A byte copy, so both blocks start equal and the first comparison finds no edits.
    std::memcpy(&working, &saved, sizeof working);
    return saved.tail.KeyboardPlugIn == 0;
}

void PrepareApply(SettingsBlock& working, const SettingsBlock& saved, int mode) {
    // Recomputing after a reset would clear every flag whose field is unchanged, undoing the flags
    // the reset set.
    if (mode != kWaitResetAndApply) {
        ComputeChangeFlags(working, saved);
    }
}

bool SaveWorkingCopy(SettingsBlock& working, SettingsBlock& saved,
                     const std::function<void(const SettingsBlock&)>& whenSaved) {
    EnsureSettingsFolders();
    if (SaveSettings(working) != 1) {
        return false;
    }
    if (whenSaved) {
        whenSaved(working);
    }
    // The flags are cleared before the saved copy is taken, so the saved copy never carries them.
    ClearChangeFlags(working);
    std::memcpy(&saved, &working, sizeof saved);
    return true;
}
