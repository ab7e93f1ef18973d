#include "config/shell/config_messages.h"

#include "base/window_messages.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    uintptr_t wParam;
    intptr_t lParam;
    WaitingDialogState waiting;
    ConfigReaction::Kind kind;
    int value;
};

TEST(ConfigMessages, ReactionTable) {
    const WaitingDialogState none{};
    const WaitingDialogState applying{true, 0};
    const WaitingDialogState resetting{true, 1};
    const Case cases[] = {
        {0, kConfigApplyDone, none, ConfigReaction::kCloseWaiting, 0},
        {0, kConfigApplyDone, applying, ConfigReaction::kCloseWaiting, 0},
        {0, kConfigWaitingStarted, applying, ConfigReaction::kApply, 0},
        {1, kConfigWaitingStarted, resetting, ConfigReaction::kResetAndApply, 0},
        // Any program could post these: a reset only while the reset's own waiting dialog runs.
        {1, kConfigWaitingStarted, none, ConfigReaction::kIgnore, 0},
        {1, kConfigWaitingStarted, applying, ConfigReaction::kIgnore, 0},
        {0, kConfigWaitingStarted, resetting, ConfigReaction::kIgnore, 0},
        {0, kConfigWaitingStarted, none, ConfigReaction::kIgnore, 0},
        {7, kConfigWaitingStarted, applying, ConfigReaction::kIgnore, 0},
        {0, kConfigProfileChanged, none, ConfigReaction::kProfileChanged, 0},
        {3, kConfigProfileChanged, none, ConfigReaction::kProfileChanged, 3},
        {4, kConfigProfileChanged, none, ConfigReaction::kIgnore, 0},
        {static_cast<uintptr_t>(-1), kConfigProfileChanged, none, ConfigReaction::kIgnore, 0},
        {1, kConfigEffectChanged, none, ConfigReaction::kEffectChanged, 2},
        {2, kConfigEffectChanged, none, ConfigReaction::kEffectChanged, 5},
        {3, kConfigEffectChanged, none, ConfigReaction::kEffectChanged, 3},
        {4, kConfigEffectChanged, none, ConfigReaction::kEffectChanged, 4},
        {9, kConfigEffectChanged, none, ConfigReaction::kEffectChanged, 1},
        {0, kConfigEffectChanged, none, ConfigReaction::kEffectChanged, 1},
        {0, 5, applying, ConfigReaction::kIgnore, 0},
        {0, -1, none, ConfigReaction::kIgnore, 0},
    };
    for (const Case& c : cases) {
        const ConfigReaction r = ReactToConfigMessage(c.wParam, c.lParam, c.waiting);
        EXPECT_EQ(r.kind, c.kind) << "wParam " << c.wParam << " lParam " << c.lParam;
        if (r.kind == ConfigReaction::kProfileChanged || r.kind == ConfigReaction::kEffectChanged) {
            EXPECT_EQ(r.value, c.value) << "wParam " << c.wParam << " lParam " << c.lParam;
        }
    }
}

} // namespace
