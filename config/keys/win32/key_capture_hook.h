// The key capture hook: while installed, every key event of the desktop is taken
// from all programs and posted to one target window as message 1034 (wParam the
// virtual-key code, lParam the event's extended and released bits). The key
// assignment dialog and the macro recorder install it; one at a time.
#pragma once

#include <windows.h>

// Installs the hook for target; false when the system refused it (the target then
// never hears a key).
bool InstallKeyCaptureHook(HWND target);
// Removes the hook; reports failure when none was installed.
bool UnHhook();
bool KeyCaptureHookInstalled();
