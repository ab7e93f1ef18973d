/*
 * Judges the crash safety of a save by replaying it on copies of a simulated disk. StopAtEveryStep
 * first runs the save without interruption to learn its step count and the state after it. Then,
 * for each kind of stop, it halts a fresh copy before each step and restarts it. TornFiles
 * compares every file against the before and after snapshots. InitSetting then runs on that copy
 * to check the start's cleanup. Temporary files are recognised only by their ".tmp" suffix.
 */
#include "settings/testing/crash_injection.h"
#include "settings/settings_files.h"
#include "settings/testing/sample_block.h"

#include <memory>

namespace {

// Each wchar_t is cut to a char by value; the result is used only to build failure messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

} // namespace

bool IsTemporaryFile(const std::wstring& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, L".tmp") == 0;
}

size_t TemporaryFiles(const DiskSnapshot& files) {
    size_t n = 0;
    for (const auto& entry : files) {
        n += IsTemporaryFile(entry.first) ? 1 : 0;
    }
    return n;
}

std::vector<std::wstring> TornFiles(const DiskSnapshot& before, const DiskSnapshot& after,
                                    const DiskSnapshot& now) {
    std::vector<std::wstring> torn;
    for (const auto& [name, content] : now) {
        if (IsTemporaryFile(name)) {
            continue;
        }
        auto old = before.find(name);
        auto fresh = after.find(name);
        // A file matches a snapshot only by exact content; a file absent from both before and
        // after counts as torn.
        bool isOld = old != before.end() && old->second == content;
        bool isNew = fresh != after.end() && fresh->second == content;
        if (!isOld && !isNew) {
            torn.push_back(name);
        }
    }
    for (const auto& [name, content] : before) {
        if (!now.count(name)) {
            torn.push_back(name + L" (gone)");
        }
    }
    return torn;
}

CrashInjection StopAtEveryStep(const SimulatedDisk& disk, const std::function<int()>& save,
                               const std::function<bool()>& loadsOldOrNew) {
    CrashInjection result;
    const DiskSnapshot before = disk.Files();
    // Working on a copy leaves the caller's disk untouched, so every stop below starts from the
    // same before state.
    SimulatedDisk whole = disk;
    SetFileSystem(&whole);
    if (save() != 1) {
        result.failures.push_back("the save without a crash failed");
    }
    SetFileSystem(nullptr);
    result.steps = whole.StepCount();
    const DiskSnapshot after = whole.Files();

    // Each step is tried twice: a process death keeps unflushed content, and a power loss rolls
    // each file back to its last flush in Restart.
    for (bool powerLoss : {false, true}) {
        const std::string how = powerLoss ? "power lost" : "process died";
        for (size_t step = 0; step < result.steps; ++step) {
            SimulatedDisk stopped = disk;
            SetFileSystem(&stopped);
            stopped.DieAtStep(step);
            save();
            ++result.crashPoints;
            const std::string where = how + " before step " + std::to_string(step);
            // A save that ends without reaching the stop step took fewer steps than the
            // uninterrupted run measured.
            if (!stopped.Died()) {
                result.failures.push_back(where + ": the save took fewer steps than before");
            }
            stopped.Restart(powerLoss);
            for (const std::wstring& name : TornFiles(before, after, stopped.Files())) {
                ++result.tornFiles;
                result.failures.push_back(where + ": " + Narrow(name) + " is neither old nor new");
            }
            if (!loadsOldOrNew()) {
                ++result.failedLoads;
                result.failures.push_back(where +
                                          ": the next start reads neither the old nor the new content");
            }
            auto block = MakeZeroBlock();
            InitSetting(*block);
            const std::wstring settings = SettingsFolder();
            for (const auto& [name, content] : stopped.Files()) {
                if (IsTemporaryFile(name) && name.compare(0, settings.size(), settings) == 0) {
                    ++result.leftTemporaryFiles;
                    result.failures.push_back(where + ": the service's start left " + Narrow(name));
                }
            }
            if (!loadsOldOrNew()) {
                result.failures.push_back(where + ": the service's start changed what the next load reads");
            }
            SetFileSystem(nullptr);
        }
    }
    return result;
}
