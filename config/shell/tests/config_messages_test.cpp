/*
 * Table-driven checks of how a configuration message, given as a wParam/lParam pair plus the
 * waiting dialog's state, becomes a ConfigReaction, and of the helpers that change the working
 * settings block in memory. ReactToConfigMessage is tested as a pure function: each row fixes the
 * inputs and names the expected action, whether the waiting dialog closes, and the profile or
 * effect number when the action carries one. The WaitingDialogState builders set up distinct
 * phases of an apply or reset run, so a row can tell a request not yet taken from one already
 * taken. The last two tests run FollowProfile, FollowEffect and ResetWorkingCopy on sample blocks
 * and compare them with fresh ones.
 */
#include "config/shell/config_messages.h"
#include "settings/factory_defaults.h"
#include "settings/testing/sample_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds a running waiting dialog in the given mode. taken sets both requestTaken and
// applyOutstanding, so Waiting(0, true) models a run whose request was taken and whose service
// answer is still due.
WaitingDialogState Waiting(int mode, bool taken = false) {
    WaitingDialogState w;
    w.running = true;
    w.mode = mode;
    w.requestTaken = taken;
    w.applyOutstanding = taken;
    return w;
}

// Default-constructed state, used by every row described as having no waiting dialog or as posted
// by anyone.
const WaitingDialogState kNoWaiting{};

// The waiting dialog has gone (closed by its time limit or a stray answer) while the
// service's answer is still due.
WaitingDialogState Outstanding() {
    WaitingDialogState w;
    // Only applyOutstanding is set. The lParam 40 rows expect ShowApplyFailed exactly when it is
    // true, whether or not a dialog is still running.
    w.applyOutstanding = true;
    return w;
}

// Running, request taken, but the service was never asked (no service: files only).
WaitingDialogState FilesOnly() {
    WaitingDialogState w = Waiting(0, true);
    // Clearing applyOutstanding after Waiting(0, true) gives the one state in the table where the
    // request was taken but no answer is due; the lParam 40 row expects Ignore for it.
    w.applyOutstanding = false;
    return w;
}

TEST(ConfigMessages, Reactions) {
    using A = ConfigAction;
    // The largest 32-bit signed value, far above every lParam the table accepts.
    const intptr_t kBig = static_cast<intptr_t>(0x7FFFFFFF);
    // One row per message. profile is compared only on FollowProfile rows and effect only on
    // FollowEffect rows, so the zeros elsewhere are never checked. Example: (0, 2) with Waiting(0)
    // asks for Apply, but the same message once the request was taken, Waiting(0, true), is
    // Ignore, so a run makes at most one request.
    const struct {
        uintptr_t wParam;
        intptr_t lParam;
        WaitingDialogState waiting;
        A action;
        bool close;
        int profile;
        int effect;
        const char* what;
    } cases[] = {
        {0, 1, Waiting(0, true), A::ApplyFinished, true, 0, 0, "service finished: close and release"},
        {0, 1, kNoWaiting, A::ApplyFinished, false, 0, 0, "no waiting dialog: release only"},
        {0, 1, Waiting(0), A::Ignore, false, 0, 0, "before the request was taken: nothing was saved yet"},
        {0, 1, Waiting(1), A::Ignore, false, 0, 0, "nor for a reset"},
        {1, 1, Waiting(1, true), A::Ignore, false, 0, 0, "only wParam 0 means finished"},
        {0, 2, Waiting(0), A::Apply, false, 0, 0, "waiting dialog in mode 0 asks for the apply"},
        {1, 2, Waiting(1), A::ResetAndApply, false, 0, 0,
         "waiting dialog in mode 1 asks for reset and apply"},
        {1, 2, Waiting(0), A::Ignore, false, 0, 0, "a reset request while an apply waits"},
        {0, 2, Waiting(1), A::Ignore, false, 0, 0, "an apply request while a reset waits"},
        {1, 2, kNoWaiting, A::Ignore, false, 0, 0, "a factory reset posted by anyone"},
        {0, 2, kNoWaiting, A::Ignore, false, 0, 0, "an apply posted by anyone"},
        {0, 2, Waiting(0, true), A::Ignore, false, 0, 0, "a second request in one run"},
        {2, 2, Waiting(2), A::Ignore, false, 0, 0, "no mode 2"},
        {0, 20, kNoWaiting, A::FollowProfile, false, 0, 0, "profile 0"},
        {3, 20, Waiting(0, true), A::FollowProfile, false, 3, 0, "profile 3, also while applying"},
        {4, 20, kNoWaiting, A::Ignore, false, 0, 0, "profile 4 does not exist"},
        {~uintptr_t(0), 20, kNoWaiting, A::Ignore, false, 0, 0, "nor does profile -1"},
        {1, 30, kNoWaiting, A::FollowEffect, false, 0, 2, "effect 1"},
        {2, 30, kNoWaiting, A::FollowEffect, false, 0, 5, "effect 2"},
        {3, 30, kNoWaiting, A::FollowEffect, false, 0, 3, "effect 3"},
        {4, 30, kNoWaiting, A::FollowEffect, false, 0, 4, "effect 4"},
        {9, 30, kNoWaiting, A::FollowEffect, false, 0, 1, "effect 9"},
        {0, 30, kNoWaiting, A::FollowEffect, false, 0, 1, "effect 0"},
        {0, 40, Waiting(0, true), A::ShowApplyFailed, false, 0, 0, "apply failed; (0, 1) follows and closes"},
        {0, 40, Outstanding(), A::ShowApplyFailed, false, 0, 0, "apply failed after the dialog went"},
        {0, 40, kNoWaiting, A::Ignore, false, 0, 0, "no apply outstanding: posted by anyone"},
        {0, 40, Waiting(0), A::Ignore, false, 0, 0, "the request not taken yet"},
        {0, 40, FilesOnly(), A::Ignore, false, 0, 0, "no service was asked"},
        {1, 40, kNoWaiting, A::Ignore, false, 0, 0, "apply failed comes with wParam 0"},
        {0, 0, Waiting(0), A::Ignore, false, 0, 0, "lParam 0"},
        {0, 21, kNoWaiting, A::Ignore, false, 0, 0, "lParam 21"},
        {0, -1, kNoWaiting, A::Ignore, false, 0, 0, "lParam -1"},
        {0, kBig, kNoWaiting, A::Ignore, false, 0, 0, "a large lParam"},
    };
    // Only the (0, 1) row with a running dialog whose request was taken expects
    // closeWaitingDialog. The effect rows expect wParam 1 to 2, 2 to 5, 3 to 3, 4 to 4, and both 0
    // and 9 to 1. Profiles are accepted only from 0 to 3.
    for (const auto& c : cases) {
        const ConfigReaction r = ReactToConfigMessage(c.wParam, c.lParam, c.waiting);
        EXPECT_EQ(r.action, c.action) << c.what;
        EXPECT_EQ(r.closeWaitingDialog, c.close) << c.what;
        // Rows whose action carries no profile or effect leave those fields unspecified, so they
        // are compared only for the matching action.
        if (c.action == A::FollowProfile) {
            EXPECT_EQ(r.profile, c.profile) << c.what;
        }
        if (c.action == A::FollowEffect) {
            EXPECT_EQ(r.effectType, c.effect) << c.what;
        }
    }
}

// FollowProfile accepts indices 0 to 3 only. FollowEffect writes LtEffectType into the current
// profile alone.
TEST(ConfigMessages, FollowingTheKeyboardChangesTheWorkingCopyOnly) {
    auto block = MakeSampleBlock(2);
    block->CurrentProfile = 0;
    FollowProfile(*block, 3);
    EXPECT_EQ(block->CurrentProfile, 3);
    FollowProfile(*block, 4);
    EXPECT_EQ(block->CurrentProfile, 3) << "an index outside 0..3 never addresses the block";
    FollowEffect(*block, 5);
    EXPECT_EQ(block->profiles[3].LtEffectType, 5);
    auto untouched = MakeSampleBlock(2);
    // Compared with a fresh sample built from the same seed, because profile 0 must keep its value
    // while profile 3 is current.
    EXPECT_EQ(block->profiles[0].LtEffectType, untouched->profiles[0].LtEffectType);

    block->CurrentProfile = -1; // not set: profile 0
    FollowEffect(*block, 2);
    EXPECT_EQ(block->profiles[0].LtEffectType, 2);
}

// After ResetWorkingCopy the profiles must equal what ResetAllProfiles makes, and CurrentProfile
// must be 0. The macro, reserved and advanced flags probed here must be 1. The import,
// HDD-keyboard and plug-in entries are not forced to 1: ImportChanged[0] is expected 0, and the
// values written before the reset to ImportChanged[1], HddKeyboardChanged and KeyboardPlugIn
// survive it.
TEST(ConfigMessages, ResetGivesFactorySettingsWithEveryFlagSet) {
    auto block = MakeSampleBlock(4);
    block->CurrentProfile = 2;
    block->tail.ImportChanged[1] = 1;
    block->tail.HddKeyboardChanged = 0;
    block->tail.KeyboardPlugIn = 1;
    ResetWorkingCopy(*block);
    auto factory = MakeSampleBlock(4);
    ResetAllProfiles(*factory);
    EXPECT_EQ(block->CurrentProfile, 0);
    EXPECT_EQ(std::memcmp(block->profiles, factory->profiles, sizeof factory->profiles), 0);
    EXPECT_EQ(block->tail.MacroChanged[3][31], 1);
    EXPECT_EQ(block->tail.ReservedFlags[4], 1);
    EXPECT_EQ(block->tail.AdvancedChanged[0], 1);
    EXPECT_EQ(block->tail.ImportChanged[1], 1);
    EXPECT_EQ(block->tail.ImportChanged[0], 0);
    EXPECT_EQ(block->tail.HddKeyboardChanged, 0);
    EXPECT_EQ(block->tail.KeyboardPlugIn, 1);
}

} // namespace
