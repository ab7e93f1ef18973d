#include "config/keys/win32/key_capture_hook.h"

#include "config/keys/key_capture.h"
#include "settings/diag.h"

namespace {

// One hook for the whole program: a low-level hook is global anyway, and the two
// windows that use it are modal and never capture at the same time.
HHOOK g_hook = nullptr;
HWND g_target = nullptr;

LRESULT CALLBACK KeyCaptureHook(int code, WPARAM, LPARAM lp) noexcept {
    if (code < 0)
        return 1;
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    DiagPrintf(L"vkcode=%x,scancode=%x\n", static_cast<unsigned>(event->vkCode),
               static_cast<unsigned>(event->scanCode));
    const KeyCaptureNotice notice = MapHookEvent(event->vkCode, event->scanCode, event->flags);
    PostMessageW(g_target, kKeyCaptureMessage, notice.vk, notice.lParam);
    // Consumed: no program, this one's buttons included, sees the key.
    return 1;
}

} // namespace

bool InstallKeyCaptureHook(HWND target) {
    if (g_hook)
        UnHhook();
    g_target = target;
    g_hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyCaptureHook, GetModuleHandleW(nullptr), 0);
    DiagPrintf(L"Hhook: %p\r\n", static_cast<void*>(g_hook));
    return g_hook != nullptr;
}

bool UnHhook() {
    DiagPrintf(L"Hhook: %p\r\n", static_cast<void*>(g_hook));
    const bool removed = g_hook && UnhookWindowsHookEx(g_hook);
    // Forgotten once removed, so a second removal cannot unhook a stranger's handle.
    if (removed)
        g_hook = nullptr;
    DiagWrite(removed ? L"UnHhook: Success \r\n" : L"UnHhook: Fail \r\n");
    return removed;
}

bool KeyCaptureHookInstalled() { return g_hook != nullptr; }
