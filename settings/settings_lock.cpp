/*
 * Picks the lock every hold uses, an installed one or else the platform's, and ties it to a scope
 * so that release follows only a successful acquire.
 */
#include "settings/settings_lock.h"

#include "settings/diag.h"

#include <atomic>

namespace {
std::atomic<SettingsLock*> g_installed{nullptr};
}

void SetSettingsLock(SettingsLock* lock) { g_installed = lock; }

SettingsLock& ActiveSettingsLock() {
    SettingsLock* lock = g_installed.load();
    // Loading the pointer once keeps the null check and the use on the same value.
    return lock ? *lock : PlatformSettingsLock();
}

SettingsLockHold::SettingsLockHold(uint32_t timeoutMs) {
    SettingsLock& lock = ActiveSettingsLock();
    if (lock.Acquire(timeoutMs))
        lock_ = &lock;
    else
        DiagPrintf(L"Settings lock not free after %u ms: going on without it\n",
                   static_cast<unsigned>(timeoutMs));
}

SettingsLockHold::~SettingsLockHold() {
    if (lock_)
        lock_->Release();
}
