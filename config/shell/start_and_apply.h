// The main window's start-up and apply decisions around the two settings blocks
// (the working copy the panels edit and the saved copy it is compared with), the
// optional shared view another program may have created, and the settings files.
#pragma once

#include "settings/settings_block.h"

#include <cstdint>
#include <functional>

// Time limits. The mutex guarding the shared view is never waited on for longer;
// the waiting dialog never stays up longer than its limit.
constexpr unsigned kViewMutexWaitMs = 3000;
constexpr unsigned kNoServiceWaitingMs = 30000;   // apply without a service: files only
constexpr unsigned kServiceAnswerLimitMs = 60000; // apply through a service that never answers
constexpr unsigned kServiceStartWaitMs = 5000;    // for the window of a service this program started

// A profile index read at start (Config.ini or the shared view): 0..3, else 0.
int StartProfileIndex(int32_t value);

enum class MutexWait {
    Acquired,
    Abandoned, // the owner died holding it: the view may be half written
    TimedOut,
    Failed,
    NoMutex,
};

// The shared view is read or written only when it holds a whole block and the
// mutex was acquired within its time limit.
bool ViewUsable(bool viewMapped, uint64_t viewSize, MutexWait wait);

enum class StartSource { SharedView, SettingsFiles };
StartSource ChooseStartSource(bool viewMapped, uint64_t viewSize, MutexWait wait);

// The saved copy's state before anything is loaded: CurrentProfile -1, every other
// byte 0 up to the last 24 bytes of the tail, which are left as they were.
void MakeEmptySavedCopy(SettingsBlock& saved);

// After the saved copy is loaded: flags cleared when it came from the view, the
// profile index made usable, the working copy a copy of it. True when the program
// must close at once (the keyboard is not plugged in).
bool FinishStart(SettingsBlock& saved, SettingsBlock& working, StartSource source);

// Before the block leaves the program (view, files): the change flags, except
// after a reset, whose flags are all set already.
void PrepareApply(SettingsBlock& working, const SettingsBlock& saved, int mode);

// Saves the working copy into the settings files, creating the folders first. On
// success whenSaved sees the block as saved, change flags included (the shared view
// takes it there, so it never holds edits the files lack); then the flags are
// cleared and the saved copy becomes the working copy. On failure nothing is taken
// as saved and whenSaved is not called: the service must not be asked to apply
// files without the edits, and the user is told.
bool SaveWorkingCopy(SettingsBlock& working, SettingsBlock& saved,
                     const std::function<void(const SettingsBlock&)>& whenSaved = {});
