// Test support: the applies' pauses on a virtual clock. While the gate is closed a pause
// waits until it is opened or the pauses are cancelled, so a test can hold an apply in
// the middle of a group; after Cancel no pause takes any time.
#pragma once

#include "service/pauser.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class TestApplyPauses : public ApplyPauses {
public:
    std::unique_ptr<Pauser> Begin() override { return std::make_unique<OnePause>(*this); }
    void Cancel() override {
        std::lock_guard<std::mutex> hold(lock_);
        cancelled_ = true;
        changed_.notify_all();
    }
    void Reset() override {
        std::lock_guard<std::mutex> hold(lock_);
        cancelled_ = false;
    }
    void CloseGate() {
        std::lock_guard<std::mutex> hold(lock_);
        gateOpen_ = false;
    }
    void OpenGate() {
        std::lock_guard<std::mutex> hold(lock_);
        gateOpen_ = true;
        changed_.notify_all();
    }
    // True once a pause waits at the closed gate, within ten seconds.
    bool WaitHeld() {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(10), [this] { return waiting_ > 0; });
    }
    uint64_t TotalMs() const {
        std::lock_guard<std::mutex> hold(lock_);
        return totalMs_;
    }
    void ClearTotal() {
        std::lock_guard<std::mutex> hold(lock_);
        totalMs_ = 0;
    }

private:
    class OnePause : public Pauser {
    public:
        explicit OnePause(TestApplyPauses& owner) : owner_(owner) {}
        void Pause(uint32_t ms) override { owner_.Pause(ms); }

    private:
        TestApplyPauses& owner_;
    };
    void Pause(uint32_t ms) {
        std::unique_lock<std::mutex> hold(lock_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(hold, [this] { return gateOpen_ || cancelled_; });
        --waiting_;
        if (!cancelled_)
            totalMs_ += ms;
    }

    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool gateOpen_ = true;
    bool cancelled_ = false;
    int waiting_ = 0;
    uint64_t totalMs_ = 0;
};
