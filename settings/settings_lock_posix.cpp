#include "settings/settings_lock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Without a second program beside it, the lock only has to serialise this process's
// threads. Owner and depth by hand: the timed waits of std::recursive_timed_mutex are
// invisible to ThreadSanitizer, which then reports every release as wrong.
class InProcessSettingsLock : public SettingsLock {
public:
    bool Acquire(uint32_t timeoutMs) override {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock<std::mutex> hold(mutex_);
        if (depth_ > 0 && owner_ == self) {
            ++depth_;
            return true;
        }
        if (!free_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return depth_ == 0; }))
            return false;
        owner_ = self;
        depth_ = 1;
        return true;
    }
    void Release() override {
        std::lock_guard<std::mutex> hold(mutex_);
        if (depth_ > 0 && owner_ == std::this_thread::get_id() && --depth_ == 0)
            free_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable free_;
    std::thread::id owner_;
    int depth_ = 0;
};

} // namespace

SettingsLock& PlatformSettingsLock() {
    static InProcessSettingsLock lock;
    return lock;
}
