// The optional shared copy of the settings block: a named section and mutex that
// other software may create. The program only opens them; it works without them.
#pragma once

#include "base/win32/handles.h"
#include "config/shell/start_and_apply.h"
#include "settings/settings_block.h"

#include <cstddef>

// The names other software creates them under.
constexpr wchar_t kSharedViewMutexName[] = L"Orsel_Gaming_Keyboard_RGB_Mutex_Object";
constexpr wchar_t kSharedViewSectionName[] = L"Orsel_Gaming_Keyboard_RGB_Mutex_Data";

class SharedSettingsView {
public:
    enum class Open { kNone, kView, kNoView };
    // Opens the mutex and the section and maps a view; kNoView when the section
    // exists but no view could be had.
    Open OpenExisting();
    bool HasView() const { return view_.get() != nullptr; }
    // Lets go of the view, the section and the mutex: nothing is read or written after.
    void Close();
    // Copies the block out of or into the view under the mutex. False, touching
    // nothing, without a view, with a view smaller than a block, or when the mutex
    // is not had within its time limit (never waited on without one). The size is
    // the view's region, whole pages: a section up to a page short of a block passes
    // (docs/platform-notes.md), and its missing tail reads as zeros.
    bool Read(SettingsBlock& block);
    bool Write(const SettingsBlock& block);

private:
    MutexWait Lock();

    UniqueHandle mutex_, mapping_;
    UniqueMappedView view_;
    size_t size_ = 0;
};
