#include "settings/settings_lock.h"

#include <chrono>
#include <mutex>

namespace {

// Without a second program beside it, the lock only has to serialise this process's threads.
class InProcessSettingsLock : public SettingsLock {
public:
    bool Acquire(uint32_t timeoutMs) override {
        return mutex_.try_lock_for(std::chrono::milliseconds(timeoutMs));
    }
    void Release() override { mutex_.unlock(); }

private:
    std::recursive_timed_mutex mutex_;
};

} // namespace

SettingsLock& PlatformSettingsLock() {
    static InProcessSettingsLock lock;
    return lock;
}
