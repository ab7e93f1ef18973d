// What the main window does with a message 1224 it receives, from the service or
// from its own waiting dialog. A plain decision, so every case is tested natively.
#pragma once

#include <cstdint>

struct WaitingDialogState {
    bool running = false;
    int mode = 0; // 0 apply, 1 reset to factory settings and apply
};

struct ConfigReaction {
    enum Kind {
        kIgnore,
        kCloseWaiting,   // the apply ended: close the waiting dialog, release the mouse
        kApply,          // the waiting dialog (mode 0) asks for the apply
        kResetAndApply,  // the waiting dialog (mode 1) asks for the reset and the apply
        kProfileChanged, // the keyboard switched profile: edit that one, nothing goes back
        kEffectChanged,  // the effect was changed on the keyboard
    } kind = kIgnore;
    int value = 0; // the profile index, or the effect as the program numbers it
};

// The keyboard's effect codes 1..4 as the program numbers effects; anything else is 1.
int EffectFromKeyboardCode(uintptr_t code);

// A profile index from a notification is used only when it is 0..3, and the
// waiting dialog's request only while it runs and only for its own mode (any
// program can post this message).
ConfigReaction ReactToConfigMessage(uintptr_t wParam, intptr_t lParam, const WaitingDialogState& waiting);
