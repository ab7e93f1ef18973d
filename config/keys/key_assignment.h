// The key assignment dialog's decisions: what a captured key, Restore default and
// the dialog's start show and store. The dialog keeps the captured usage and the
// key edit's text; these functions say what they become.
#pragma once

#include <cstdint>
#include <string>

struct CapturedKey {
    bool captured = false; // false: nothing changes
    uint8_t usage = 0;     // the dialog's result when it ends with OK
    std::wstring name;     // the key edit's new text
};

// A notification of the capture hook (wParam, lParam of message 1034). Presses and
// releases count alike, so the key touched last is the one captured. Enter with
// the extended flag is the keypad's Enter.
CapturedKey ProcessHookOneKey(uintptr_t wParam, intptr_t lParam);

// Restore default: the factory usage of the position, when it has a key.
CapturedKey RestoreDefaultKey(int keyPosition);

struct KeyAssignmentStart {
    std::wstring currentName; // painted beside its label
    std::wstring editText;    // the key edit's first text
};

// The usage the position holds when the dialog opens: its name is painted, and put
// into the key edit only for a usage below 241 (the mouse pseudo-codes from 241 on
// are not keys a position can send).
KeyAssignmentStart StartKeyAssignment(uint8_t currentUsage);
