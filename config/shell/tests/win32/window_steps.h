// Driving Palvex's windows from inside their own modal loops: steps run one per
// thread-timer tick from whatever loop is running (a dialog's, a message box's,
// the system's file dialog's), each once its condition holds. A step that never
// becomes ready fails the test and ends every loop, so a test never hangs.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct Step {
    std::function<bool()> ready; // waits while this is false (none: at once)
    std::function<void()> run;
};

namespace window_steps {

inline std::vector<Step> g_steps;
inline size_t g_next = 0;
inline UINT_PTR g_timer = 0;
inline DWORD g_waitingSince = 0;
constexpr DWORD kStepLimitMs = 20000;

inline void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_next >= g_steps.size()) {
        KillTimer(nullptr, g_timer);
        return;
    }
    if (g_steps[g_next].ready && !g_steps[g_next].ready()) {
        if (GetTickCount() - g_waitingSince > kStepLimitMs) {
            ADD_FAILURE() << "step " << g_next << " never became ready";
            g_next = g_steps.size();
            KillTimer(nullptr, g_timer);
            PostQuitMessage(3);
        }
        return;
    }
    std::function<void()> run = g_steps[g_next++].run;
    g_waitingSince = GetTickCount();
    run();
}

} // namespace window_steps

// Starts the steps; they run as the thread's loops take the timer's messages.
inline void RunSteps(std::vector<Step> steps) {
    window_steps::g_steps = std::move(steps);
    window_steps::g_next = 0;
    window_steps::g_waitingSince = GetTickCount();
    window_steps::g_timer = SetTimer(nullptr, 0, 20, window_steps::Tick);
}

// After the window the steps drove has ended: the timer stops, and a quit message
// an ended loop passed on does not reach the next test.
inline void EndSteps() {
    KillTimer(nullptr, window_steps::g_timer);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

inline bool StepsDone() { return window_steps::g_next >= window_steps::g_steps.size(); }

// The button of a skinned window whose caption (its window text) is text.
inline HWND ButtonWithCaption(HWND window, const std::wstring& text) {
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[16] = {}, caption[128] = {};
        GetClassNameW(c, cls, 16);
        GetWindowTextW(c, caption, 128);
        if (lstrcmpiW(cls, L"Button") == 0 && text == caption)
            return c;
    }
    return nullptr;
}
