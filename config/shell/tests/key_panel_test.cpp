/*
 * Checks the key panel's remap bookkeeping. It covers which of a profile's key positions differ
 * from the factory layout, how many remaps the whole block holds, and the limit that stops the
 * assignment dialog from opening. Factory builds a zeroed block reset to factory profiles, and
 * Remap changes the first n positions, so a test can set an exact count per profile. The flow
 * under test starts with DecideKeyClick, which fixes the profile and the current usage when a
 * dialog may open. StoreKeyAssignment then writes the dialog's result into that fixed profile and
 * marks its key matrix as changed.
 */
#include "config/shell/config_messages.h"
#include "config/shell/key_panel.h"
#include "settings/factory_defaults.h"
#include "settings/testing/sample_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<SettingsBlock> Factory() {
    auto block = MakeZeroBlock();
    ResetAllProfiles(*block);
    return block;
}

// Remaps the first n key positions of a profile (to usage 0x04, or 0x05 where the
// factory usage is 0x04).
void Remap(SettingsBlock& block, int profile, int n) {
    // Writing 0x05 where the factory has 0x04 makes each of the n positions differ from
    // StandardLayout, so each one counts as a remap.
    for (int i = 0; i < n; ++i) {
        block.profiles[profile].standardkey[i] = StandardLayout[i] == 0x04 ? 0x05 : 0x04;
    }
}

TEST(KeyPanel, FactorySettingsShowNoIndicator) {
    auto block = Factory();
    for (const ProfileRecord& p : block->profiles) {
        EXPECT_TRUE(RemapIndicators(p).none());
    }
    EXPECT_EQ(CountRemappedKeys(*block), 0);
}

TEST(KeyPanel, IndicatorsFollowTheProfileShown) {
    auto block = Factory();
    block->profiles[2].standardkey[108] = 0x04; // factory usage 0: no key
    block->profiles[2].standardkey[5] = 0x29;
    auto indicators = RemapIndicators(block->profiles[2]);
    EXPECT_TRUE(indicators[108]);
    EXPECT_TRUE(indicators[5]);
    EXPECT_EQ(indicators.count(), 2u);
    EXPECT_TRUE(RemapIndicators(block->profiles[1]).none());
    // Positions 114 and -1 lie outside the panel, and KeyRemapped answers false for them.
    EXPECT_FALSE(KeyRemapped(block->profiles[2], 114));
    EXPECT_FALSE(KeyRemapped(block->profiles[2], -1));
}

TEST(KeyPanel, RemapLimit) {
    // mediaSlots consecutive slots of profile 3, starting at mediaSlotIndex, get kAssignMedia. The
    // rows show that a media slot below index 6 adds one remap. Example: 8+8+8+7 keys make 31, a
    // media function in slot 0 or 5 makes 32 and reaches the limit, but in slot 6 it stays at 31.
    // With every position remapped the count is 4×114 = 456 plus 6.
    const struct {
        int perProfile[4];
        int mediaSlots; // slots 0.. of profile 3 with a media function
        int mediaSlotIndex;
        int count;
        bool limit;
    } cases[] = {
        {{8, 8, 8, 8}, 0, 0, 32, true},  {{8, 8, 8, 7}, 0, 0, 31, false},
        {{8, 8, 8, 7}, 1, 0, 32, true},  {{8, 8, 8, 7}, 1, 5, 32, true},
        {{8, 8, 8, 7}, 1, 6, 31, false}, // slot 6 is no macro key
        {{32, 0, 0, 0}, 0, 0, 32, true}, {{114, 114, 114, 114}, 6, 0, 456 + 6, true},
        {{0, 0, 0, 0}, 6, 0, 6, false},
    };
    for (const auto& c : cases) {
        auto block = Factory();
        for (int p = 0; p < kProfileCount; ++p) {
            Remap(*block, p, c.perProfile[p]);
        }
        for (int s = 0; s < c.mediaSlots; ++s) {
            block->profiles[3].MacroKeyInfo[c.mediaSlotIndex + s].AssignType = kAssignMedia;
        }
        EXPECT_EQ(CountRemappedKeys(*block), c.count);
        EXPECT_EQ(RemapLimitReached(*block), c.limit);
        // Positions 0, 50 and 113 are the first, a middle and the last position of the panel; at
        // the limit no click opens the dialog.
        for (int position : {0, 50, 113}) {
            EXPECT_EQ(DecideKeyClick(*block, position).open, !c.limit)
                << "even a click meant to restore a key";
        }
    }
}

// With 31 remaps a click still opens the dialog. The stored 32nd remap reaches the limit, so the
// next position is refused.
TEST(KeyPanel, TheThirtySecondRemapIsAllowedTheThirtyThirdRefused) {
    auto block = Factory();
    Remap(*block, 0, 31);
    KeyClick click = DecideKeyClick(*block, 100);
    ASSERT_TRUE(click.open);
    EXPECT_TRUE(StoreKeyAssignment(*block, click.profile, 100, kKeyAssignOk, 0x04));
    EXPECT_EQ(CountRemappedKeys(*block), 32);
    EXPECT_FALSE(DecideKeyClick(*block, 101).open);
}

// Only result 1 with a nonzero usage is stored. Results 2, -1 and 0, and usage 0, leave the key,
// its KeyMatrixChanged flag and its indicator as they were.
TEST(KeyPanel, WhatTheAssignmentDialogsEndStores) {
    const struct {
        int result;
        uint8_t usage;
        bool stored;
    } cases[] = {{1, 0xE0, true}, {1, 0, false}, {2, 0xE0, false}, {-1, 0xE0, false}, {0, 0xE0, false}};
    for (const auto& c : cases) {
        auto block = Factory();
        block->CurrentProfile = 1;
        KeyClick click = DecideKeyClick(*block, 44);
        ASSERT_TRUE(click.open);
        EXPECT_EQ(click.profile, 1);
        // currentUsage is what the dialog starts from; on a factory block it is the layout's usage
        // at that position.
        EXPECT_EQ(click.currentUsage, StandardLayout[44]);
        EXPECT_EQ(StoreKeyAssignment(*block, click.profile, 44, c.result, c.usage), c.stored);
        EXPECT_EQ(block->profiles[1].standardkey[44], c.stored ? c.usage : StandardLayout[44]);
        EXPECT_EQ(block->tail.KeyMatrixChanged[1], c.stored ? 1 : 0);
        EXPECT_EQ(RemapIndicators(block->profiles[1])[44], c.stored);
    }
}

// Storing the factory usage still returns true and sets KeyMatrixChanged, but the key again equals
// StandardLayout, so no indicator shows.
TEST(KeyPanel, TheFactoryUsageAgainLeavesTheIndicatorOffButMarksTheMatrix) {
    auto block = Factory();
    EXPECT_TRUE(StoreKeyAssignment(*block, 0, 44, kKeyAssignOk, StandardLayout[44]));
    EXPECT_FALSE(KeyRemapped(block->profiles[0], 44));
    EXPECT_EQ(block->tail.KeyMatrixChanged[0], 1);
}

// click.profile keeps the profile that was current when the dialog opened. Storing with it after
// FollowProfile moved CurrentProfile to 0 still writes profile 2 and leaves profile 0 at the
// factory usage.
TEST(KeyPanel, TheProfileIsFixedWhenTheDialogOpens) {
    auto block = Factory();
    block->CurrentProfile = 2;
    KeyClick click = DecideKeyClick(*block, 10);
    // The keyboard's profile key is pressed while the dialog is open.
    FollowProfile(*block, 0);
    EXPECT_TRUE(StoreKeyAssignment(*block, click.profile, 10, kKeyAssignOk, 0x04));
    EXPECT_EQ(block->profiles[2].standardkey[10], 0x04);
    EXPECT_EQ(block->profiles[0].standardkey[10], StandardLayout[10]);
}

// A CurrentProfile of 9 makes a click use profile 0. Position 114 is refused and never opens the
// dialog, and profiles 4 and -1 are refused without writing.
TEST(KeyPanel, OutOfRangeValuesNeverAddressTheBlock) {
    auto block = Factory();
    block->CurrentProfile = 9;
    EXPECT_EQ(DecideKeyClick(*block, 3).profile, 0);
    EXPECT_FALSE(DecideKeyClick(*block, 114).open);
    EXPECT_FALSE(StoreKeyAssignment(*block, 4, 3, kKeyAssignOk, 0x04));
    EXPECT_FALSE(StoreKeyAssignment(*block, 0, 114, kKeyAssignOk, 0x04));
    EXPECT_FALSE(StoreKeyAssignment(*block, -1, 3, kKeyAssignOk, 0x04));
}

} // namespace
