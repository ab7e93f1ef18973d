/*
 * Builds every group's bytes from the settings block before anything is sent, then sends them in a
 * fixed order: the performance command, the key matrix with each profile's definition table as one
 * unit, each macro body as its own unit, the colour list with each profile's effect command as one
 * unit, and last the active-profile command. Sequence wraps the ApplyJob: it skips units the cache
 * already holds, checks the stop flag before a unit starts, and after each unit records it in the
 * cache or forgets everything on failure. ApplyAllSettings fills a block through the loader,
 * writes it in full, then calls done.
 */
#include "service/apply.h"

#include "service/key_matrix.h"
#include "service/lighting.h"
#include "service/macro_body.h"
#include "service/report_protocol.h"
#include "settings/settings_files.h"

#include <algorithm>
#include <memory>

namespace {

// Every group's bytes as this apply would send them.
struct Payloads {
    uint8_t performance[kCommandSize];
    KeyMatrixBuild keys;
    uint8_t macroBodies[kProfileCount][kMacroKeyCount][kMacroBodyBytes];
    uint8_t colours[kStageColorBytes];
    uint8_t effects[kProfileCount][kCommandSize];
    // False when BuildLightEffectCommand refuses the profile; that profile's effect group then has
    // size 0 and no command is sent for it.
    bool effectValid[kProfileCount];
};

// Only the performance command comes from the active profile alone (its polling rate and response
// time); definitions, macros and effects are built for every profile. BuildKeyMatrix runs before
// BuildDefinitions because both fill the same KeyMatrixBuild.
void BuildPayloads(const SettingsBlock& settings, Payloads& out) {
    const ProfileRecord& active = settings.profiles[ActiveProfileIndex(settings.CurrentProfile)];
    const uint8_t performance[kCommandSize] = {kCmdPerformance, 0, static_cast<uint8_t>(active.PollingRate),
                                               static_cast<uint8_t>(active.iResponTime)};
    std::copy(performance, performance + kCommandSize, out.performance);
    BuildKeyMatrix(settings, out.keys);
    for (int p = 0; p < kProfileCount; ++p)
        BuildDefinitions(settings, p, out.keys);
    for (int p = 0; p < kProfileCount; ++p)
        for (int s = 0; s < kMacroKeyCount; ++s)
            EncodeMacroKey(settings, p, s, out.macroBodies[p][s]);
    BuildStageColors(settings, out.colours);
    for (uint8_t p = 0; p < kProfileCount; ++p)
        out.effectValid[p] = BuildLightEffectCommand(settings.profiles[p], p, out.effects[p]);
}

struct Group {
    int id;
    const uint8_t* bytes;
    size_t size;
};

class Sequence {
public:
    // The snapshot is taken once, before anything is sent, and every later Record is given it.
    Sequence(const ApplyJob& job) : job_(job) {
        if (job_.cache)
            since_ = job_.cache->Snapshot();
    }

    // With the default ApplyJob (full, no cache) nothing counts as held, so every unit is sent.
    bool Held(const Group& g) const {
        return !job_.full && job_.cache && job_.cache->Holds(g.id, g.bytes, g.size);
    }
    bool Stopping() const { return job_.stop && job_.stop->load(); }

    // After a unit was sent: what it wrote is what the keyboard holds, or after a
    // failure nothing is certain any more.
    void Sent(bool ok, const Group* groups, size_t count) {
        // Counts units, not reports: the whole key unit counts once.
        ++outcome.groupsSent;
        if (!ok) {
            outcome.allWritten = false;
            // Forgetting everything makes the next reduced apply resend every group.
            if (job_.cache)
                job_.cache->ForgetAll();
        } else if (job_.cache) {
            for (size_t i = 0; i < count; ++i)
                job_.cache->Record(since_, groups[i].id, groups[i].bytes, groups[i].size);
        }
        // Runs after failed units too.
        if (job_.betweenGroups)
            job_.betweenGroups();
    }

    ApplyOutcome outcome;

private:
    const ApplyJob& job_;
    GroupCache::Epochs since_{};
};

} // namespace

ApplyOutcome WriteSettings(HidTransport& device, Pauser& pauser, const SettingsBlock& settings,
                           const ApplyJob& job) {
    // The payload arrays are heap-allocated, which keeps them off the stack.
    auto payloads = std::make_unique<Payloads>();
    Payloads& pl = *payloads;
    BuildPayloads(settings, pl);
    Sequence seq(job);

    const Group performance = {apply_group::kPerformance, pl.performance, kCommandSize};
    if (!seq.Held(performance)) {
        uint8_t command[kCommandSize];
        std::copy(pl.performance, pl.performance + kCommandSize, command);
        seq.Sent(SendFeatureCommand(device, command), &performance, 1);
    }

    // The unit counts as held only when the matrix and every definition table are held; otherwise
    // all of them are resent.
    Group keys[1 + kProfileCount] = {{apply_group::kKeyMatrix, pl.keys.KeyMatrixBuffer, kKeyMatrixBytes}};
    bool keysHeld = seq.Held(keys[0]);
    for (int p = 0; p < kProfileCount; ++p) {
        keys[1 + p] = {apply_group::Definitions(p), pl.keys.DefKMBuffer[p], kDefinitionBytes};
        keysHeld = keysHeld && seq.Held(keys[1 + p]);
    }
    // The stop flag is checked only before a unit starts; the performance command goes out without
    // this check.
    if (!keysHeld) {
        if (seq.Stopping()) {
            seq.outcome.stopped = true;
            return seq.outcome;
        }
        bool ok = SetKeyMatrix(device, pauser, pl.keys.KeyMatrixBuffer);
        for (uint8_t p = 0; p < kProfileCount; ++p) {
            // The send is evaluated before && ok, so an earlier failure does not skip the
            // remaining tables.
            ok = SetDefineKeymatrix(device, pauser, p, pl.keys.DefKMBuffer[p], kDefinitionBytes) && ok;
            pauser.Pause(kChunkPauseMs);
        }
        seq.Sent(ok, keys, 1 + kProfileCount);
    }

    for (uint8_t p = 0; p < kProfileCount; ++p)
        for (uint8_t s = 0; s < kMacroKeyCount; ++s) {
            // The cache compares kMacroBodySentBytes of the body, while kMacroBodyBytes are passed
            // to the send.
            const Group body = {apply_group::Macro(p, s), pl.macroBodies[p][s], kMacroBodySentBytes};
            if (seq.Held(body))
                continue;
            if (seq.Stopping()) {
                seq.outcome.stopped = true;
                return seq.outcome;
            }
            bool ok = SetTKeyMacro2KB(device, pauser, p, s, pl.macroBodies[p][s], kMacroBodyBytes);
            pauser.Pause(kChunkPauseMs);
            seq.Sent(ok, &body, 1);
        }

    Group lighting[1 + kProfileCount] = {{apply_group::kColours, pl.colours, kStageColorBytes}};
    bool lightingHeld = seq.Held(lighting[0]);
    for (int p = 0; p < kProfileCount; ++p) {
        // A profile without a valid effect mode gets no command: its group holds no bytes.
        lighting[1 + p] = {apply_group::Effect(p), pl.effects[p], pl.effectValid[p] ? kCommandSize : 0};
        lightingHeld = lightingHeld && seq.Held(lighting[1 + p]);
    }
    if (!lightingHeld) {
        if (seq.Stopping()) {
            seq.outcome.stopped = true;
            return seq.outcome;
        }
        // Waits once before the colour list and once after each profile's effect, including
        // profiles that send nothing.
        pauser.Pause(kColourPauseMs);
        bool ok = SendStageColorList(device, pauser, pl.colours);
        for (int p = 0; p < kProfileCount; ++p) {
            if (pl.effectValid[p])
                ok = SendFeatureCommand(device, pl.effects[p]) && ok;
            pauser.Pause(kColourPauseMs);
        }
        seq.Sent(ok, lighting, 1 + kProfileCount);
    }

    // When stopped here, the closing command is not sent and allWritten keeps its value.
    if (seq.Stopping()) {
        seq.outcome.stopped = true;
        return seq.outcome;
    }
    // The profile command names the active profile the keyboard can hold: a value the
    // files cannot mean (negative or above 3) is sent as the profile used above.
    int last = job.finalProfile ? job.finalProfile() : settings.CurrentProfile;
    // A failed closing command clears allWritten and the cache but is not counted in groupsSent
    // and does not call betweenGroups.
    if (!SendProfileCommand(device, static_cast<uint8_t>(ActiveProfileIndex(last)))) {
        seq.outcome.allWritten = false;
        if (job.cache)
            job.cache->ForgetAll();
    }
    pauser.Pause(kColourPauseMs);
    return seq.outcome;
}

// The outcome is dropped; the default ApplyJob sends every group and records nothing.
void WriteAllSettings(HidTransport& device, Pauser& pauser, const SettingsBlock& settings) {
    WriteSettings(device, pauser, settings, ApplyJob{});
}

// The returned function keeps references, so serviceBlock and lock must outlive it; the lock is
// released before the copy is written to the keyboard.
LoadForApplyFn LoadSettingsUnderLock(SettingsBlock& serviceBlock, std::mutex& lock) {
    return [&serviceBlock, &lock](SettingsBlock& settings) {
        std::lock_guard<std::mutex> hold(lock);
        LoadSettings(serviceBlock);
        settings = serviceBlock;
    };
}

// Without a loader, the block is written exactly as make_unique built it; done runs after the
// write whether or not the reports were written.
void ApplyAllSettings(HidTransport& device, Pauser& pauser, const LoadForApplyFn& load,
                      const ApplyDoneFn& done) {
    auto settings = std::make_unique<SettingsBlock>();
    if (load)
        load(*settings);
    WriteAllSettings(device, pauser, *settings);
    if (done)
        done();
}
