/*
 * Keeps, for each apply group, whether the keyboard's bytes are known and what they are, all
 * behind one mutex. Forgetting a group raises its epoch. An apply takes a Snapshot first and later
 * passes it to Record, so a Record made against an older snapshot of that group is dropped.
 */
#include "service/group_cache.h"

#include <cstring>

GroupCache::Epochs GroupCache::Snapshot() const {
    std::lock_guard<std::mutex> hold(lock_);
    return epochs_;
}

bool GroupCache::Holds(int group, const uint8_t* bytes, size_t size) const {
    if (group < 0 || group >= apply_group::kCount)
        return false;
    std::lock_guard<std::mutex> hold(lock_);
    const Held& held = groups_[group];
    // Sizes must match first. A zero size compares equal without reading either pointer, so a
    // known empty group holds an empty payload even when bytes is null.
    return held.known && held.bytes.size() == size &&
           (size == 0 || std::memcmp(held.bytes.data(), bytes, size) == 0);
}

bool GroupCache::Knows(int group) const {
    if (group < 0 || group >= apply_group::kCount)
        return false;
    std::lock_guard<std::mutex> hold(lock_);
    return groups_[group].known;
}

void GroupCache::Record(const Epochs& since, int group, const uint8_t* bytes, size_t size) {
    if (group < 0 || group >= apply_group::kCount)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    // The group was forgotten after the snapshot (for example, snapshot 3 and now 4), so the
    // keyboard may hold something else and the group stays unknown.
    if (since[group] != epochs_[group])
        return;
    groups_[group].known = true;
    groups_[group].bytes.assign(bytes, bytes + size);
}

void GroupCache::ForgetLocked(int group) {
    // Callers hold lock_. Raising the epoch, and not only clearing the bytes, is what makes
    // Records from applies already running fail.
    ++epochs_[group];
    groups_[group].known = false;
    groups_[group].bytes.clear();
}

void GroupCache::ForgetAll() {
    std::lock_guard<std::mutex> hold(lock_);
    for (int g = 0; g < apply_group::kCount; ++g)
        ForgetLocked(g);
}

void GroupCache::ForgetPerformance() {
    std::lock_guard<std::mutex> hold(lock_);
    ForgetLocked(apply_group::kPerformance);
}

void GroupCache::ForgetLighting() {
    std::lock_guard<std::mutex> hold(lock_);
    ForgetLocked(apply_group::kColours);
    // One effect group per profile: Effect(0..3) are groups 31 to 34, the last one just below
    // kCount.
    for (int p = 0; p < 4; ++p)
        ForgetLocked(apply_group::Effect(p));
}
