/*
 * Opens a named section and mutex that other software may have created, maps the whole section,
 * and copies one settings block in or out while holding that mutex. OpenExisting must run first:
 * Read and Write refuse while no view is mapped or while the mapped region is smaller than a
 * block. Close drops everything, so calls made after it do nothing. Before each copy, Lock reports
 * how the wait ended and ViewUsable judges that result together with the size.
 */
#include "config/shell/win32/shared_settings_view.h"

#include <cstring>

SharedSettingsView::Open SharedSettingsView::OpenExisting() {
    // The mutex is opened apart from the section, so a missing mutex does not stop the section
    // from opening.
    mutex_.reset(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kSharedViewMutexName));
    mapping_.reset(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, kSharedViewSectionName));
    if (!mapping_)
        return Open::kNone;
    view_.reset(MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!view_)
        return Open::kNoView;
    // The section's creator decides its size: ask the system rather than trust it.
    MEMORY_BASIC_INFORMATION info{};
    // A failed query leaves the size at zero, which is below a block, so Read and Write then
    // refuse.
    size_ = VirtualQuery(view_.get(), &info, sizeof info) ? info.RegionSize : 0;
    return Open::kView;
}

void SharedSettingsView::Close() {
    view_.reset();
    mapping_.reset();
    mutex_.reset();
    size_ = 0;
}

MutexWait SharedSettingsView::Lock() {
    if (!mutex_)
        return MutexWait::NoMutex;
    switch (WaitForSingleObject(mutex_.get(), kViewMutexWaitMs)) {
    case WAIT_OBJECT_0:
        return MutexWait::Acquired;
    case WAIT_ABANDONED:
        // Ours now, but its data may be half written: not used.
        ReleaseMutex(mutex_.get());
        return MutexWait::Abandoned;
    case WAIT_TIMEOUT:
        return MutexWait::TimedOut;
    default:
        return MutexWait::Failed;
    }
}

bool SharedSettingsView::Read(SettingsBlock& block) {
    if (!view_ || size_ < sizeof(SettingsBlock))
        return false;
    // Lock runs before ViewUsable sees its result, so every call that gets this far waits on the
    // mutex first.
    if (!ViewUsable(true, size_, Lock()))
        return false;
    std::memcpy(&block, view_.get(), sizeof block);
    // Releases the mutex that Lock took for this copy, so the other software can take it again.
    ReleaseMutex(mutex_.get());
    return true;
}

bool SharedSettingsView::Write(const SettingsBlock& block) {
    if (!view_ || size_ < sizeof(SettingsBlock))
        return false;
    if (!ViewUsable(true, size_, Lock()))
        return false;
    std::memcpy(view_.get(), &block, sizeof block);
    ReleaseMutex(mutex_.get());
    return true;
}
