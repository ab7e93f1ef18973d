// The other program in the settings lock's cross-process test (win32_settings_lock_test.cpp):
//   settings_lock_child APPDATA LOCK count START   waits for the event START, then COUNT
//                                                  times loads, adds one to CurrentProfile,
//                                                  saves, each under one hold of the lock
//   settings_lock_child APPDATA LOCK hold HELD GO  takes the lock, sets HELD, waits for GO,
//                                                  lets go
//   settings_lock_child APPDATA LOCK abandon HELD  takes the lock, sets HELD, ends holding it
// LOCK is the name of the test's own settings lock.
#include "settings/factory_defaults.h"
#include "settings/file_system.h"
#include "settings/settings_files.h"
#include "settings/settings_lock.h"
#include "settings/win32/settings_lock_win32.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>

namespace {

constexpr DWORD kWaitMs = 60000;

HANDLE Event(const wchar_t* name) { return OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name); }

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5)
        return 2;
    std::unique_ptr<FileSystem> files = MakeFileSystemWithAppData(argv[1]);
    SetFileSystem(files.get());
    std::unique_ptr<SettingsLock> lock = MakeNamedSettingsLock(argv[2]);
    SetSettingsLock(lock.get());
    const std::wstring mode = argv[3];
    if (mode == L"abandon" || mode == L"hold") {
        HANDLE held = Event(argv[4]);
        HANDLE go = mode == L"hold" && argc > 5 ? Event(argv[5]) : nullptr;
        if (!held || !ActiveSettingsLock().Acquire(kWaitMs))
            return 3;
        SetEvent(held);
        if (mode == L"abandon")
            ExitProcess(0); // ends holding the lock
        if (!go || WaitForSingleObject(go, kWaitMs) != WAIT_OBJECT_0)
            return 4;
        ActiveSettingsLock().Release();
        return 0;
    }
    const int rounds = _wtoi(argv[3]);
    HANDLE start = Event(argv[4]);
    if (!start || WaitForSingleObject(start, kWaitMs) != WAIT_OBJECT_0)
        return 5;
    auto block = std::make_unique<SettingsBlock>();
    for (int i = 0; i < rounds; ++i) {
        SettingsLockHold hold;
        if (!hold.Held())
            return 6;
        LoadSettings(*block);
        ++block->CurrentProfile;
        SaveSettings(*block);
    }
    SetSettingsLock(nullptr);
    SetFileSystem(nullptr);
    return 0;
}
