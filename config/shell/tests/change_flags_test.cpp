#include "config/shell/change_flags.h"

#include "settings/factory_defaults.h"
#include "settings/testing/sample_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct Pair {
    std::unique_ptr<SettingsBlock> working = MakeZeroBlock(), saved = MakeZeroBlock();
    Pair() {
        ResetAllProfiles(*saved);
        saved->CurrentProfile = 1;
        *working = *saved;
    }
};

// One edit of profile 2 and the one flag it must raise.
struct EditCase {
    const char* name;
    std::function<void(ProfileRecord&)> edit;
    std::function<int32_t(const ChangeFlags&)> flag;
};

TEST(ChangeFlags, EachComparedFieldRaisesItsOwnFlagOnly) {
    const EditCase cases[] = {
        {"macro slot", [](ProfileRecord& p) { p.MacroKeyInfo[7].RepeatCount = 9; },
         [](const ChangeFlags& t) { return t.MacroChanged[2][7]; }},
        {"effect", [](ProfileRecord& p) { p.LtEffectType = 4; },
         [](const ChangeFlags& t) { return t.LightChanged[2]; }},
        {"colour", [](ProfileRecord& p) { p.LtColor = 0x123456; },
         [](const ChangeFlags& t) { return t.LightChanged[2]; }},
        {"timeout", [](ProfileRecord& p) { p.LtTimeout = 77; },
         [](const ChangeFlags& t) { return t.LightChanged[2]; }},
        {"key", [](ProfileRecord& p) { p.standardkey[5] = 0x39; },
         [](const ChangeFlags& t) { return t.KeyMatrixChanged[2]; }},
        {"modifier", [](ProfileRecord& p) { p.ModifyKey[5] = 3; },
         [](const ChangeFlags& t) { return t.ModifyKeyChanged[2]; }},
        {"polling", [](ProfileRecord& p) { p.PollingRate = 8; },
         [](const ChangeFlags& t) { return t.AdvancedChanged[2]; }},
        {"response", [](ProfileRecord& p) { p.iResponTime = 3; },
         [](const ChangeFlags& t) { return t.AdvancedChanged[2]; }},
        {"hdd", [](ProfileRecord& p) { p.HDDKeyboard += 1; },
         [](const ChangeFlags& t) { return t.HddKeyboardChanged; }},
    };
    for (const EditCase& c : cases) {
        Pair pair;
        c.edit(pair.working->profiles[2]);
        ComputeChangeFlags(*pair.working, *pair.saved);
        const ChangeFlags& t = pair.working->tail;
        EXPECT_EQ(c.flag(t), 1) << c.name;
        int raised = t.ProfileChanged + t.HddKeyboardChanged;
        for (int p = 0; p < kFlagProfiles; ++p) {
            raised +=
                t.LightChanged[p] + t.KeyMatrixChanged[p] + t.ModifyKeyChanged[p] + t.AdvancedChanged[p];
            for (int32_t m : t.MacroChanged[p])
                raised += m;
        }
        EXPECT_EQ(raised, 1) << c.name;
    }
}

TEST(ChangeFlags, NameProgramPulsationAndSliderAreNotCompared) {
    Pair pair;
    ProfileRecord& p = pair.working->profiles[0];
    p.ProFileName[0] = u'X';
    p.GameFile[0] = u'C';
    p.iLtPulsation = 9;
    ComputeChangeFlags(*pair.working, *pair.saved);
    EXPECT_EQ(pair.working->tail.LightChanged[0], 0);
    EXPECT_EQ(pair.working->tail.ProfileChanged, 0);
}

TEST(ChangeFlags, ProfileChangeAndStaleFlagsAreRewritten) {
    Pair pair;
    pair.working->CurrentProfile = 3;
    pair.working->tail.KeyMatrixChanged[0] = 1; // stale, from an edit since undone
    pair.working->tail.ReservedFlags[1] = 1;
    pair.working->tail.ImportChanged[2] = 1;
    pair.working->tail.KeyboardPlugIn = 1;
    ComputeChangeFlags(*pair.working, *pair.saved);
    const ChangeFlags& t = pair.working->tail;
    EXPECT_EQ(t.ProfileChanged, 1);
    EXPECT_EQ(t.KeyMatrixChanged[0], 0);
    EXPECT_EQ(t.ReservedFlags[1], 0);
    EXPECT_EQ(t.ImportChanged[2], 1); // not this operation's
    EXPECT_EQ(t.KeyboardPlugIn, 1);
}

TEST(ChangeFlags, SetAllAndClearLeaveTheirExceptions) {
    auto block = MakeZeroBlock();
    block->tail.HddKeyboardChanged = 0;
    block->tail.ImportChanged[1] = 0;
    block->tail.KeyboardPlugIn = 1;
    SetAllChangeFlags(*block);
    const ChangeFlags& t = block->tail;
    EXPECT_EQ(t.MacroChanged[4][31], 1);
    EXPECT_EQ(t.LightChanged[0] + t.ProfileChanged + t.KeyMatrixChanged[3] + t.ModifyKeyChanged[2] +
                  t.ReservedFlags[4] + t.AdvancedChanged[1],
              6);
    EXPECT_EQ(t.ImportChanged[1], 0);
    EXPECT_EQ(t.HddKeyboardChanged, 0);

    block->tail.ImportChanged[1] = 1;
    block->tail.HddKeyboardChanged = 1;
    ClearChangeFlags(*block);
    EXPECT_EQ(t.MacroChanged[4][31] + t.LightChanged[0] + t.ProfileChanged + t.ImportChanged[1] +
                  t.ReservedFlags[4] + t.AdvancedChanged[1],
              0);
    EXPECT_EQ(t.HddKeyboardChanged, 1);
    EXPECT_EQ(t.KeyboardPlugIn, 1);
}

} // namespace
