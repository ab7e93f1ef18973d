#include "config/shell/config_messages.h"

#include "base/window_messages.h"
#include "settings/settings_block.h"

int EffectFromKeyboardCode(uintptr_t code) {
    switch (code) {
    case 1:
        return 2;
    case 2:
        return 5;
    case 3:
        return 3;
    case 4:
        return 4;
    default:
        return 1;
    }
}

ConfigReaction ReactToConfigMessage(uintptr_t wParam, intptr_t lParam, const WaitingDialogState& waiting) {
    ConfigReaction r;
    switch (lParam) {
    case kConfigApplyDone:
        if (wParam == 0)
            r.kind = ConfigReaction::kCloseWaiting;
        break;
    case kConfigWaitingStarted:
        if (waiting.running && wParam == static_cast<uintptr_t>(waiting.mode))
            r.kind = wParam == 0 ? ConfigReaction::kApply : ConfigReaction::kResetAndApply;
        break;
    case kConfigProfileChanged:
        if (wParam < static_cast<uintptr_t>(kProfileCount)) {
            r.kind = ConfigReaction::kProfileChanged;
            r.value = static_cast<int>(wParam);
        }
        break;
    case kConfigEffectChanged:
        r.kind = ConfigReaction::kEffectChanged;
        r.value = EffectFromKeyboardCode(wParam);
        break;
    default:
        break;
    }
    return r;
}
