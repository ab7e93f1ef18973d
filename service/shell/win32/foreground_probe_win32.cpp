/*
 * Implements the foreground probe with Win32 calls, and a hook that posts a message to a window
 * whenever the foreground window changes. The hook callback receives no context, so the target
 * window and message sit in atomics that Install sets and Remove clears.
 */
#include "service/shell/win32/foreground_probe_win32.h"

#include <atomic>
#include <vector>

namespace {
std::atomic<HWND> g_hookWindow{nullptr};
std::atomic<UINT> g_hookMessage{0};

// Runs out of context on the installing thread's message loop; it ignores every other event and
// posts nothing once no window is set.
void CALLBACK OnForegroundEvent(HWINEVENTHOOK, DWORD event, HWND, LONG, LONG, DWORD, DWORD) noexcept {
    HWND window = g_hookWindow.load();
    if (event == EVENT_SYSTEM_FOREGROUND && window)
        PostMessageW(window, g_hookMessage.load(), 0, 0);
}
} // namespace

uintptr_t Win32ForegroundProbe::ForegroundWindow() {
    return reinterpret_cast<uintptr_t>(GetForegroundWindow());
}

ForegroundProbe::Owner Win32ForegroundProbe::WindowOwner(uintptr_t window) {
    DWORD processId = 0;
    DWORD threadId = GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &processId);
    return {processId, threadId};
}

bool Win32ForegroundProbe::ImagePath(uint32_t processId, std::wstring& path) {
    // Each call replaces the kept handle and closes the previous one; limited query access is all
    // the image-name query needs.
    process_.reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process_)
        return false;
    // Starts at MAX_PATH characters and grows fourfold on ERROR_INSUFFICIENT_BUFFER: 260, 1040,
    // 4160, 16640, 66560; a failure at 66560 (not below 32768) returns false.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        if (QueryFullProcessImageNameW(process_.get(), 0, buffer.data(), &size)) {
            // On success size holds the number of characters written, without the terminator.
            path.assign(buffer.data(), size);
            return true;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= 32768)
            return false;
        buffer.resize(buffer.size() * 4);
    }
}

bool ForegroundChangeHook::Install(HWND window, UINT message) {
    // Set before hooking, so the very first event already finds the window and message.
    g_hookWindow = window;
    g_hookMessage = message;
    hook_.reset(SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, OnForegroundEvent,
                                0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
    return static_cast<bool>(hook_);
}

// Once the window is cleared the callback stops posting, even for an event delivered late.
void ForegroundChangeHook::Remove() {
    hook_.reset();
    g_hookWindow = nullptr;
}
