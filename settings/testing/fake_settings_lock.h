// Test support: a settings lock that counts its holds and can be made to refuse, as a
// lock the other program never lets go of would. Installed while an instance lives.
#pragma once

#include "settings/settings_lock.h"

#include <atomic>

class FakeSettingsLock : public SettingsLock {
public:
    FakeSettingsLock() { SetSettingsLock(this); }
    ~FakeSettingsLock() override { SetSettingsLock(nullptr); }
    FakeSettingsLock(const FakeSettingsLock&) = delete;
    FakeSettingsLock& operator=(const FakeSettingsLock&) = delete;

    bool Acquire(uint32_t timeoutMs) override {
        lastTimeoutMs = timeoutMs;
        if (refuse)
            return false;
        ++acquired;
        return true;
    }
    void Release() override { ++released; }

    std::atomic<bool> refuse{false};
    std::atomic<int> acquired{0};
    std::atomic<int> released{0};
    std::atomic<uint32_t> lastTimeoutMs{0};
};
