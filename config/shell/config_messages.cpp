/*
 * Turns a received message 1224 into one ConfigReaction without touching any settings, then offers
 * the separate block-side steps the caller runs for that reaction. The caller has to keep the
 * WaitingDialogState current, because every apply-related decision depends on it.
 */
#include "config/shell/config_messages.h"

#include "config/shell/change_flags.h"
#include "settings/factory_defaults.h"

ConfigReaction ReactToConfigMessage(uintptr_t wParam, intptr_t lParam, const WaitingDialogState& waiting) {
    ConfigReaction r;
    switch (lParam) {
    case kNoticeApplyFinished:
        // Accepted when no waiting dialog runs, or when its request was already taken. Example:
        // running with requestTaken false gives Ignore; running with requestTaken true gives
        // ApplyFinished and closes the dialog.
        if (wParam == 0 && !(waiting.running && !waiting.requestTaken)) {
            r.action = ConfigAction::ApplyFinished;
            r.closeWaitingDialog = waiting.running;
        }
        break;
    case kNoticeApplyFailed:
        if (wParam == 0 && waiting.applyOutstanding) {
            r.action = ConfigAction::ShowApplyFailed;
        }
        break;
    case kNoticeApplyRequest:
        // A request whose wParam matches the mode but is neither kWaitApply nor kWaitResetAndApply
        // stays Ignore.
        if (waiting.running && !waiting.requestTaken && wParam == static_cast<uintptr_t>(waiting.mode)) {
            if (wParam == kWaitApply) {
                r.action = ConfigAction::Apply;
            } else if (wParam == kWaitResetAndApply) {
                r.action = ConfigAction::ResetAndApply;
            }
        }
        break;
    case kNoticeProfile:
        // The unsigned comparison also rejects values that would be negative as int.
        if (wParam < static_cast<uintptr_t>(kProfileCount)) {
            r.action = ConfigAction::FollowProfile;
            r.profile = static_cast<int>(wParam);
        }
        break;
    case kNoticeEffect:
        r.action = ConfigAction::FollowEffect;
        // Any wParam is accepted here; codes outside 1..4 become effect 1.
        r.effectType = EffectTypeFromKeyboard(wParam);
        break;
    default:
        break;
    }
    return r;
}

int EffectTypeFromKeyboard(uintptr_t code) {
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

void FollowProfile(SettingsBlock& working, int profile) {
    // A profile outside the range leaves CurrentProfile unchanged.
    if (profile >= 0 && profile < kProfileCount) {
        working.CurrentProfile = profile;
    }
}

void FollowEffect(SettingsBlock& working, int effectType) {
    working.profiles[ActiveProfileIndex(working.CurrentProfile)].LtEffectType = effectType;
}

void ResetWorkingCopy(SettingsBlock& working) {
    ResetAllProfiles(working);
    // The flags are set after the reset, so every part of the new factory settings counts as
    // changed.
    SetAllChangeFlags(working);
}
