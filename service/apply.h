// The apply: what the settings describe is written to the keyboard in one fixed order
// with the pauses the keyboard needs. A full apply sends every group (about 5.4 s of
// pauses); given what the keyboard already holds, an apply sends only the groups whose
// bytes differ, each with its usual pauses, and always the active-profile command last.
#pragma once

#include "service/group_cache.h"
#include "service/hid_transport.h"
#include "service/pauser.h"
#include "settings/settings_block.h"

#include <atomic>
#include <functional>
#include <mutex>

// Fills the block the sequence writes from. The service's version loads the
// settings files into its own block under its lock and copies that block out, so
// the lock is not held through the pauses.
using LoadForApplyFn = std::function<void(SettingsBlock& settings)>;

// Runs when the last command has been sent: the service posts 1224 (0, 1) to the
// configuration window if there is one.
using ApplyDoneFn = std::function<void()>;

// The service's loader: LoadSettings into its own block with the lock held, then
// the copy the sequence writes from.
LoadForApplyFn LoadSettingsUnderLock(SettingsBlock& serviceBlock, std::mutex& lock);

void ApplyAllSettings(HidTransport& device, Pauser& pauser, const LoadForApplyFn& load,
                      const ApplyDoneFn& done);

// The full sequence after the load, from a block already in hand.
void WriteAllSettings(HidTransport& device, Pauser& pauser, const SettingsBlock& settings);

struct ApplyJob {
    // Every group whatever the cache says (the reset, and without a cache).
    bool full = true;
    // What the keyboard holds; groups written without a failure are recorded in it,
    // and everything is forgotten after a failed write.
    GroupCache* cache = nullptr;
    // The profile the closing command names, asked when it is sent: a profile chosen
    // while the apply ran is the one the keyboard ends on. Default: the settings'.
    std::function<int()> finalProfile;
    // Once set, no further group is started (a group in progress ends with its pauses).
    const std::atomic<bool>* stop = nullptr;
    // Called after each group's pauses: commands that waited for the apply go out there.
    std::function<void()> betweenGroups;
};

struct ApplyOutcome {
    bool allWritten = true; // every report sent was written
    bool stopped = false;   // ended early on ApplyJob::stop; the closing command was not sent
    int groupsSent = 0;     // units of the sequence sent (performance, keys, each macro, lighting)
};

// The key matrix goes with the four definition tables after it (their entries are
// indices into it), and the colour list with the four effect commands after it: each
// of those two units is sent whole when any part of it differs, as the keyboard has
// only ever received them together.
ApplyOutcome WriteSettings(HidTransport& device, Pauser& pauser, const SettingsBlock& settings,
                           const ApplyJob& job);
