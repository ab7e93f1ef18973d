#include "settings/settings_lock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Without a second program beside it, the lock only has to serialise this process's
// threads. Owner and depth by hand: the timed waits of std::recursive_timed_mutex are
// invisible to ThreadSanitizer, which then reports every release as wrong. Waiters are
// served in the order they came, as the named mutex serves them on Windows: a thread
// that saves again and again must not keep another waiting past its time limit.
class InProcessSettingsLock : public SettingsLock {
public:
    bool Acquire(uint32_t timeoutMs) override {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock<std::mutex> hold(mutex_);
        if (depth_ > 0 && owner_ == self) {
            ++depth_;
            return true;
        }
        const uint64_t ticket = nextTicket_++;
        waiting_.push_back(ticket);
        const bool turn = free_.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                                         [&] { return depth_ == 0 && waiting_.front() == ticket; });
        waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
        if (!turn) {
            // The one behind may be first now.
            free_.notify_all();
            return false;
        }
        owner_ = self;
        depth_ = 1;
        return true;
    }
    void Release() override {
        std::lock_guard<std::mutex> hold(mutex_);
        if (depth_ > 0 && owner_ == std::this_thread::get_id() && --depth_ == 0)
            free_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable free_;
    std::deque<uint64_t> waiting_;
    uint64_t nextTicket_ = 0;
    std::thread::id owner_;
    int depth_ = 0;
};

} // namespace

SettingsLock& PlatformSettingsLock() {
    static InProcessSettingsLock lock;
    return lock;
}
