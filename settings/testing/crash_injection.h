// Test support: stopping a save at each of its steps on a simulated disk, and
// judging what the disk holds afterwards. Shared by the crash-safety tests of the
// settings files and of the macro store.
#pragma once

#include "settings/testing/simulated_disk.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Every file of a disk with its content, keyed by its path.
using DiskSnapshot = std::map<std::wstring, std::string>;

// A temporary file a dead save leaves beside its target; every reader ignores them.
bool IsTemporaryFile(const std::wstring& name);
size_t TemporaryFiles(const DiskSnapshot& files);

// The files of `now` that hold neither their content of `before` nor that of
// `after` (temporary files aside), and those of `before` that are gone, marked
// " (gone)". Empty when every file is old or new.
std::vector<std::wstring> TornFiles(const DiskSnapshot& before, const DiskSnapshot& after,
                                    const DiskSnapshot& now);

struct CrashInjection {
    size_t steps = 0;       // steps of the whole save
    size_t crashPoints = 0; // stops tried: each step as a process death and as a power loss
    size_t tornFiles = 0;
    size_t failedLoads = 0;
    size_t leftTemporaryFiles = 0;     // in the settings folders after the next start
    std::vector<std::string> failures; // one line per torn file, failed load or file left
};

// Runs `save` once on a copy of `disk` for the new state, then on fresh copies
// stopped before each of its steps, as a process death and as a power loss. After
// each stop the copy is the active file system while `loadsOldOrNew` judges the
// next start (false: it read neither the old nor the new content); then the service
// starts (InitSetting), which must leave no temporary file in the settings folders
// and change nothing `loadsOldOrNew` judges. The active file system is the
// platform's again on return.
CrashInjection StopAtEveryStep(const SimulatedDisk& disk, const std::function<int()>& save,
                               const std::function<bool()>& loadsOldOrNew);
