// Message 1224 as the configuration program receives it: from the service (apply
// finished, the keyboard's profile or effect changed) and from its own waiting
// dialog (start the apply). One pure decision per message; the main window carries
// it out.
#pragma once

#include "base/window_messages.h"
#include "settings/settings_block.h"

#include <cstdint>

// lParam values of the notifications this program receives (base/window_messages.h).
constexpr intptr_t kNoticeApplyFinished = kConfigApplyDone;     // wParam 0
constexpr intptr_t kNoticeApplyRequest = kConfigWaitingStarted; // wParam = the waiting dialog's mode
constexpr intptr_t kNoticeProfile = kConfigProfileChanged;      // wParam = the keyboard's active profile
constexpr intptr_t kNoticeEffect = kConfigEffectChanged;        // wParam = the keyboard's effect code
// wParam 0: the apply did not reach the keyboard. The service posts it right before
// its (0, 1), which closes the waiting dialog as after any apply.
constexpr intptr_t kNoticeApplyFailed = kConfigApplyFailed;

// Modes of the waiting dialog.
constexpr int kWaitApply = 0;
constexpr int kWaitResetAndApply = 1;

struct WaitingDialogState {
    bool running = false;
    int mode = kWaitApply;
    bool requestTaken = false; // its request was already acted on in this run
    // The service was asked to apply and has neither answered nor run out of its time
    // limit; this outlives the waiting dialog.
    bool applyOutstanding = false;
};

enum class ConfigAction {
    Ignore,
    ApplyFinished,   // close the waiting dialog (only if it runs), release the mouse capture
    Apply,           // ApplySettings(0)
    ResetAndApply,   // ResetWorkingCopy, RefreshPanels, ApplySettings(1)
    FollowProfile,   // FollowProfile(profile), profile buttons follow, RefreshPanels; nothing posted
    FollowEffect,    // FollowEffect(effectType), the lighting panel refreshes
    ShowApplyFailed, // tell the user the keyboard does not hold the settings (the files do)
};

struct ConfigReaction {
    ConfigAction action = ConfigAction::Ignore;
    bool closeWaitingDialog = false; // post WM_CLOSE: only to a waiting dialog that runs
    int profile = 0;                 // FollowProfile
    int effectType = 0;              // FollowEffect
};

// What a received message 1224 asks for. Any program can post it, so: a profile
// outside 0..3 is ignored; an apply request acts only while the waiting dialog
// runs, only for that dialog's own mode, and only once per run; "finished" closes
// the waiting dialog only once its request was taken (before that the apply has not
// even been saved); "did not reach the keyboard" counts only while an apply is
// outstanding.
ConfigReaction ReactToConfigMessage(uintptr_t wParam, intptr_t lParam, const WaitingDialogState& waiting);

// The keyboard's effect code as a lighting effect: 1 -> 2, 2 -> 5, 3 -> 3,
// 4 -> 4, anything else -> 1.
int EffectTypeFromKeyboard(uintptr_t code);

// The block side of the reactions.
void FollowProfile(SettingsBlock& working, int profile);
void FollowEffect(SettingsBlock& working, int effectType);
// Factory settings (CurrentProfile 0, the four default profiles), every change flag set.
void ResetWorkingCopy(SettingsBlock& working);
