// What the keyboard holds, as far as the service knows: the bytes last written
// successfully, group by group, since the keyboard was last found. An apply sends only
// the groups whose bytes differ from these. Anything the service cannot be sure of is
// forgotten, and a forgotten group is sent whole by the next apply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// The groups of an apply, in the order it sends them.
namespace apply_group {
constexpr int kPerformance = 0;
constexpr int kKeyMatrix = 1;
constexpr int kFirstDefinitions = 2; // + profile
constexpr int kFirstMacro = 6;       // + profile * 6 + slot
constexpr int kColours = 30;
constexpr int kFirstEffect = 31; // + profile
constexpr int kCount = 35;
inline int Definitions(int profile) { return kFirstDefinitions + profile; }
inline int Macro(int profile, int slot) { return kFirstMacro + profile * 6 + slot; }
inline int Effect(int profile) { return kFirstEffect + profile; }
} // namespace apply_group

// Shared by the apply (which records), the window thread (searches, profile commands)
// and the reader (the keyboard's own keys); every call takes the object's lock.
class GroupCache {
public:
    // How often each group was forgotten. An apply takes this at its start and records
    // a group only if it was not forgotten since, so a group the keyboard changed while
    // it was being written stays forgotten.
    using Epochs = std::array<uint64_t, apply_group::kCount>;
    Epochs Snapshot() const;
    bool Holds(int group, const uint8_t* bytes, size_t size) const;
    bool Knows(int group) const;
    void Record(const Epochs& since, int group, const uint8_t* bytes, size_t size);

    void ForgetAll();
    // The keyboard's profile key, or a profile command: the performance settings follow
    // the active profile.
    void ForgetPerformance();
    // The keyboard's effect key: the colour list and every effect command.
    void ForgetLighting();

private:
    struct Held {
        bool known = false;
        std::vector<uint8_t> bytes;
    };
    void ForgetLocked(int group);

    mutable std::mutex lock_;
    Epochs epochs_{};
    Held groups_[apply_group::kCount];
};
