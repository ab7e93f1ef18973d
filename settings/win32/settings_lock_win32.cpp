#include <windows.h>

#include "settings/diag.h"
#include "base/window_messages.h"
#include "settings/settings_lock.h"
#include "settings/win32/settings_lock_win32.h"

namespace {

// The named mutex both programs open in the namespace of the user's session ("Local\").
// A mutex is owned by a thread and may be taken again by it, which is what the
// recursive holds need.
class NamedSettingsLock : public SettingsLock {
public:
    explicit NamedSettingsLock(const wchar_t* name) : mutex_(CreateMutexW(nullptr, FALSE, name)) {
        if (!mutex_)
            DiagPrintf(L"CreateMutex %ls failed: %lu\n", name, GetLastError());
    }
    ~NamedSettingsLock() override {
        if (mutex_)
            CloseHandle(mutex_);
    }
    bool Acquire(uint32_t timeoutMs) override {
        if (!mutex_)
            return false;
        switch (WaitForSingleObject(mutex_, timeoutMs)) {
        case WAIT_OBJECT_0:
            return true;
        case WAIT_ABANDONED:
            // The other program ended while holding it. Every file is replaced in one
            // step, so what it left is whole; the lock is ours now.
            DiagWrite(L"Settings lock abandoned by another program\n");
            return true;
        default:
            return false;
        }
    }
    void Release() override {
        if (mutex_)
            ReleaseMutex(mutex_);
    }

private:
    HANDLE mutex_;
};

} // namespace

SettingsLock& PlatformSettingsLock() {
    static NamedSettingsLock lock(kSettingsLockName);
    return lock;
}

std::unique_ptr<SettingsLock> MakeNamedSettingsLock(const std::wstring& name) {
    return std::make_unique<NamedSettingsLock>(name.c_str());
}
