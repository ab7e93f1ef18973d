#include "config/shell/key_panel.h"

#include "settings/factory_defaults.h"
#include "settings/testing/sample_block.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<SettingsBlock> FactoryBlock() {
    auto block = MakeZeroBlock();
    block->CurrentProfile = 0;
    ResetAllProfiles(*block);
    return block;
}

// Remaps the first n positions that hold a key in profile p.
void Remap(SettingsBlock& block, int p, int n) {
    for (int i = 0; i < kKeyPositionCount && n > 0; ++i)
        if (StandardLayout[i] != 0 && block.profiles[p].standardkey[i] == StandardLayout[i]) {
            block.profiles[p].standardkey[i] = 0x39;
            --n;
        }
}

TEST(KeyPanel, FactorySettingsShowNoMarkAndEmptyPositionsMarkAnyKey) {
    auto block = FactoryBlock();
    for (int i = 0; i < kKeyPositionCount; ++i)
        EXPECT_FALSE(KeyIsRemapped(block->profiles[0], i)) << i;
    EXPECT_EQ(CountRemappedKeys(*block), 0);
    block->profiles[0].standardkey[110] = 0x04; // factory 0 there
    EXPECT_TRUE(KeyIsRemapped(block->profiles[0], 110));
    EXPECT_FALSE(KeyIsRemapped(block->profiles[0], kKeyPositionCount));
}

TEST(KeyPanel, TheLimitCountsEveryProfileAndMediaMacroKeys) {
    struct Case {
        int perProfile[4];
        int mediaSlots;
        bool refused;
    } cases[] = {
        {{8, 8, 8, 7}, 0, false},  {{8, 8, 8, 8}, 0, true},  {{31, 0, 0, 0}, 0, false},
        {{31, 0, 0, 0}, 1, true},  {{0, 0, 0, 0}, 6, false}, {{10, 10, 5, 0}, 6, false},
        {{10, 10, 5, 1}, 6, true},
    };
    for (const Case& c : cases) {
        auto block = FactoryBlock();
        for (int p = 0; p < 4; ++p)
            Remap(*block, p, c.perProfile[p]);
        for (int s = 0; s < c.mediaSlots; ++s)
            block->profiles[s % 4].MacroKeyInfo[s % kMacroKeyCount].AssignType = kAssignMedia;
        EXPECT_EQ(BeginKeyClick(*block).refused, c.refused)
            << c.perProfile[0] << "," << c.perProfile[1] << "," << c.perProfile[2] << "," << c.perProfile[3]
            << " media " << c.mediaSlots;
    }
}

TEST(KeyPanel, AnAcceptedUsageMarksTheMatrixEvenWhenItIsTheFactoryOne) {
    auto block = FactoryBlock();
    StoreKeyAssignment(*block, 2, 10, StandardLayout[10]);
    EXPECT_EQ(block->tail.KeyMatrixChanged[2], 1);
    EXPECT_FALSE(KeyIsRemapped(block->profiles[2], 10));
    StoreKeyAssignment(*block, 1, 10, 0); // nothing captured: nothing changes
    EXPECT_EQ(block->tail.KeyMatrixChanged[1], 0);
    StoreKeyAssignment(*block, 1, 11, 0xE0);
    EXPECT_EQ(block->profiles[1].standardkey[11], 0xE0);
    StoreKeyAssignment(*block, 4, 11, 0xE0); // out of range: ignored
    StoreKeyAssignment(*block, 1, -1, 0xE0);
}

} // namespace
