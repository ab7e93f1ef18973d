// Both programs read and write the same settings files. This lock, shared between
// them (on Windows a named mutex in the namespace of the user's session, "Local\",
// where both programs run), serialises every load and save, so neither reads the
// other's half-written set of files nor loses the other's update. LoadSettings,
// SaveSettings, InitSetting and RecordExportName take it themselves; a caller that
// reads, changes and writes back holds a SettingsLockHold around the whole sequence, as
// UpdateSettings does (the lock may be taken again by the thread that holds it).
#pragma once

#include <cstdint>

class SettingsLock {
public:
    virtual ~SettingsLock() = default;
    // Waits at most timeoutMs; true when held.
    virtual bool Acquire(uint32_t timeoutMs) = 0;
    virtual void Release() = 0;
};

// How long a load or save waits for the other program.
constexpr uint32_t kSettingsLockWaitMs = 5000;

// Installs the process-wide lock; nullptr restores the platform's own. The caller keeps
// the object alive while installed.
void SetSettingsLock(SettingsLock* lock);
SettingsLock& ActiveSettingsLock();

// Platform twin (settings_lock_posix.cpp: within the process only;
// win32/settings_lock_win32.cpp: the named mutex both programs open).
SettingsLock& PlatformSettingsLock();

// Holds the active lock for a scope. When the wait runs out the work goes on without
// it, with a diagnostic: a holder that never lets go must not cost the user a change.
class SettingsLockHold {
public:
    explicit SettingsLockHold(uint32_t timeoutMs = kSettingsLockWaitMs);
    ~SettingsLockHold();
    SettingsLockHold(const SettingsLockHold&) = delete;
    SettingsLockHold& operator=(const SettingsLockHold&) = delete;
    bool Held() const { return lock_ != nullptr; }

private:
    SettingsLock* lock_ = nullptr;
};
