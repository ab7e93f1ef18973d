// What other software may make for the configuration program: the named section
// holding a copy of the settings block (of any size) and the mutex around it, and a
// thread that holds that mutex, or ends while holding it.
#pragma once

#include "base/win32/handles.h"
#include "config/shell/win32/shared_settings_view.h"
#include "settings/settings_block.h"

#include <windows.h>

#include <cstddef>

// Whether every one of size bytes at data is value.
inline bool AllBytes(const void* data, size_t size, unsigned char value) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != value)
            return false;
    return true;
}

struct SharedObjects {
    UniqueHandle section, mutex;
    UniqueMappedView view;
    bool fresh = false; // not a section of that name someone still holds open
    explicit SharedObjects(size_t bytes, bool withMutex = true) {
        section.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                         static_cast<DWORD>(bytes), kSharedViewSectionName));
        fresh = section && GetLastError() != ERROR_ALREADY_EXISTS;
        view.reset(MapViewOfFile(section.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (withMutex)
            mutex.reset(CreateMutexW(nullptr, FALSE, kSharedViewMutexName));
    }
    SettingsBlock& Block() { return *static_cast<SettingsBlock*>(view.get()); }
};

// Holds a mutex on a thread of its own; `abandon` ends the thread while holding it.
struct MutexHolder {
    UniqueHandle taken{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle thread;
    HANDLE mutex;
    bool abandon;
    MutexHolder(const MutexHolder&) = delete;
    MutexHolder& operator=(const MutexHolder&) = delete;
    MutexHolder(HANDLE m, bool abandonIt) : mutex(m), abandon(abandonIt) {
        thread.reset(CreateThread(
            nullptr, 0,
            [](void* p) -> DWORD {
                auto* self = static_cast<MutexHolder*>(p);
                WaitForSingleObject(self->mutex, INFINITE);
                SetEvent(self->taken.get());
                if (self->abandon)
                    return 0;
                WaitForSingleObject(self->release.get(), INFINITE);
                ReleaseMutex(self->mutex);
                return 0;
            },
            this, 0, nullptr));
        WaitForSingleObject(taken.get(), INFINITE);
        if (abandon)
            WaitForSingleObject(thread.get(), INFINITE);
    }
    ~MutexHolder() {
        SetEvent(release.get());
        WaitForSingleObject(thread.get(), INFINITE);
    }
};
