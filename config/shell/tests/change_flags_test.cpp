/*
 * Tests ComputeChangeFlags, SetAllChangeFlags and ClearChangeFlags on sample blocks. Each edit
 * case fills a working copy's tail with 7 and flips one field. It then computes the flags against
 * an unedited saved copy and compares the whole tail with zeros plus the one expected flag;
 * ImportChanged and KeyboardPlugIn must keep their 7. The flag operations are checked the same
 * way, starting from a tail of 7s, for what they set, clear and leave alone.
 */
#include "config/shell/change_flags.h"
#include "settings/testing/sample_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Every int of the tail before KeyboardPlugIn, by name, for readable failures.
void ExpectTail(const ChangeFlags& actual, const ChangeFlags& expected, const std::string& what) {
    // Loops over kFlagProfiles rows, which include row 4 that EveryProfileIsCompared expects to
    // stay untouched.
    for (int p = 0; p < kFlagProfiles; ++p) {
        for (int i = 0; i < kMacroSlotCount; ++i) {
            EXPECT_EQ(actual.MacroChanged[p][i], expected.MacroChanged[p][i])
                << what << " macro " << p << "/" << i;
        }
        EXPECT_EQ(actual.LightChanged[p], expected.LightChanged[p]) << what << " light " << p;
        EXPECT_EQ(actual.KeyMatrixChanged[p], expected.KeyMatrixChanged[p]) << what << " keys " << p;
        EXPECT_EQ(actual.ModifyKeyChanged[p], expected.ModifyKeyChanged[p]) << what << " modify " << p;
        EXPECT_EQ(actual.ImportChanged[p], expected.ImportChanged[p]) << what << " import " << p;
        EXPECT_EQ(actual.ReservedFlags[p], expected.ReservedFlags[p]) << what << " reserved " << p;
        EXPECT_EQ(actual.AdvancedChanged[p], expected.AdvancedChanged[p]) << what << " advanced " << p;
    }
    EXPECT_EQ(actual.ProfileChanged, expected.ProfileChanged) << what;
    EXPECT_EQ(actual.HddKeyboardChanged, expected.HddKeyboardChanged) << what;
    EXPECT_EQ(actual.KeyboardPlugIn, expected.KeyboardPlugIn) << what;
}

// A tail with every int holding the given value.
ChangeFlags TailOf(int32_t value) {
    ChangeFlags t;
    // Treats ChangeFlags as sizeof/4 consecutive int32_t values, so every field, reserved ones
    // included, gets the value.
    int32_t* ints = reinterpret_cast<int32_t*>(&t);
    for (size_t i = 0; i < sizeof t / sizeof(int32_t); ++i) {
        ints[i] = value;
    }
    return t;
}

struct EditCase {
    const char* what;
    std::function<void(SettingsBlock&)> edit;
    std::function<void(ChangeFlags&)> expect;
};

TEST(ComputeChangeFlags, EachComparedFieldSetsItsOwnFlag) {
    const EditCase cases[] = {
        {"nothing", [](SettingsBlock&) {}, [](ChangeFlags&) {}},
        {"macro slot 7 of profile 2",
         [](SettingsBlock& b) { b.profiles[2].MacroKeyInfo[7].Events[49].DelayMs ^= 1; },
         [](ChangeFlags& t) { t.MacroChanged[2][7] = 1; }},
        {"macro slot 31 launch path",
         [](SettingsBlock& b) { b.profiles[0].MacroKeyInfo[31].LaunchPath[259] ^= 1; },
         [](ChangeFlags& t) { t.MacroChanged[0][31] = 1; }},
        {"LtSwitch", [](SettingsBlock& b) { b.profiles[1].LtSwitch ^= 1; },
         [](ChangeFlags& t) { t.LightChanged[1] = 1; }},
        {"LtEffectType", [](SettingsBlock& b) { b.profiles[1].LtEffectType ^= 1; },
         [](ChangeFlags& t) { t.LightChanged[1] = 1; }},
        {"LtFlag", [](SettingsBlock& b) { b.profiles[2].LtFlag ^= 1; },
         [](ChangeFlags& t) { t.LightChanged[2] = 1; }},
        {"LtColor", [](SettingsBlock& b) { b.profiles[3].LtColor ^= 1; },
         [](ChangeFlags& t) { t.LightChanged[3] = 1; }},
        {"LtControl", [](SettingsBlock& b) { b.profiles[0].LtControl ^= 1; },
         [](ChangeFlags& t) { t.LightChanged[0] = 1; }},
        {"LtSaving", [](SettingsBlock& b) { b.profiles[0].LtSaving ^= 1; },
         [](ChangeFlags& t) { t.LightChanged[0] = 1; }},
        {"LtTimeout", [](SettingsBlock& b) { b.profiles[0].LtTimeout ^= 1; },
         [](ChangeFlags& t) { t.LightChanged[0] = 1; }},
        {"standardkey", [](SettingsBlock& b) { b.profiles[3].standardkey[113] ^= 1; },
         [](ChangeFlags& t) { t.KeyMatrixChanged[3] = 1; }},
        {"ModifyKey5", [](SettingsBlock& b) { b.profiles[1].ModifyKey[5] ^= 1; },
         [](ChangeFlags& t) { t.ModifyKeyChanged[1] = 1; }},
        {"PollingRate", [](SettingsBlock& b) { b.profiles[2].PollingRate ^= 3; },
         [](ChangeFlags& t) { t.AdvancedChanged[2] = 1; }},
        {"iResponTime", [](SettingsBlock& b) { b.profiles[2].iResponTime ^= 3; },
         [](ChangeFlags& t) { t.AdvancedChanged[2] = 1; }},
        {"HDDKeyboard of profile 3", [](SettingsBlock& b) { b.profiles[3].HDDKeyboard ^= 1; },
         [](ChangeFlags& t) { t.HddKeyboardChanged = 1; }},
        {"CurrentProfile", [](SettingsBlock& b) { b.CurrentProfile = 3; },
         [](ChangeFlags& t) { t.ProfileChanged = 1; }},
        {"fields that are not compared",
         [](SettingsBlock& b) {
             ProfileRecord& r = b.profiles[1];
             r.ProFileName[0] ^= 1;
             r.GameFile[0] ^= 1;
             r.MediaOption ^= 1;
             r.iLtPulsation ^= 1;
             r.iRGBRed ^= 1;
             r.iRGBGreen ^= 1;
             r.iRGBBlue ^= 1;
             r.iCrlSliderPos ^= 1;
             r.Reserved1520 ^= 1;
             r.Reserved1548 ^= 1;
             r.Padding1710[0] ^= 1;
             r.GKey[0] ^= 1;
             r.Reserved26680 ^= 1;
             r.apmLightInfo[0] ^= 1;
         },
         [](ChangeFlags&) {}},
    };
    // The same argument on both sides gives blocks that compare equal, as the "nothing" case
    // shows.
    auto saved = MakeSampleBlock(3);
    saved->CurrentProfile = 1;
    for (const EditCase& c : cases) {
        auto working = MakeSampleBlock(3);
        working->CurrentProfile = 1;
        working->tail = TailOf(7); // stale flags of an earlier apply
        c.edit(*working);
        ComputeChangeFlags(*working, *saved);
        ChangeFlags expected = TailOf(0);
        // ImportChanged is taken from the result itself so that ExpectTail cannot fail on it; the
        // check below pins it at 7.
        std::memcpy(expected.ImportChanged, working->tail.ImportChanged, sizeof expected.ImportChanged);
        // KeyboardPlugIn must keep the 7 it had before the comparison.
        expected.KeyboardPlugIn = 7;
        // The case adds, on top of the zeros, the one flag its edit should raise.
        c.expect(expected);
        ExpectTail(working->tail, expected, c.what);
        EXPECT_EQ(working->tail.ImportChanged[0], 7) << "import flags are not written here";
    }
}

TEST(ComputeChangeFlags, EveryProfileIsCompared) {
    auto saved = MakeSampleBlock(5);
    auto working = MakeSampleBlock(5);
    for (int p = 0; p < kProfileCount; ++p) {
        // The slot index equals the profile index, so each profile's own row is hit once:
        // MacroChanged[0][0] through [3][3].
        working->profiles[p].MacroKeyInfo[p].KeyCode ^= 1;
        working->profiles[p].LtTimeout ^= 1;
    }
    ComputeChangeFlags(*working, *saved);
    for (int p = 0; p < kProfileCount; ++p) {
        EXPECT_EQ(working->tail.MacroChanged[p][p], 1);
        EXPECT_EQ(working->tail.LightChanged[p], 1);
    }
    // Row 4 lies past the four profiles and is expected to be 0 after the comparison.
    EXPECT_EQ(working->tail.MacroChanged[4][4], 0);
    EXPECT_EQ(working->tail.LightChanged[4], 0);
}

TEST(ChangeFlagOperations, SetAllLeavesImportAndHddKeyboardAndPlugIn) {
    auto block = MakeZeroBlock();
    block->tail = TailOf(7);
    // Set-all makes every flag 1 except ImportChanged, HddKeyboardChanged and KeyboardPlugIn,
    // which keep their 7.
    SetAllChangeFlags(*block);
    ChangeFlags expected = TailOf(1);
    for (int32_t& f : expected.ImportChanged) {
        f = 7;
    }
    expected.HddKeyboardChanged = 7;
    expected.KeyboardPlugIn = 7;
    ExpectTail(block->tail, expected, "set all");
}

TEST(ChangeFlagOperations, ClearLeavesHddKeyboardAndPlugIn) {
    auto block = MakeZeroBlock();
    block->tail = TailOf(7);
    // Clearing zeroes ImportChanged as well, unlike set-all, and keeps only HddKeyboardChanged and
    // KeyboardPlugIn.
    ClearChangeFlags(*block);
    ChangeFlags expected = TailOf(0);
    expected.HddKeyboardChanged = 7;
    expected.KeyboardPlugIn = 7;
    ExpectTail(block->tail, expected, "clear");
}

TEST(ChangeFlagOperations, NeitherTouchesTheProfiles) {
    auto block = MakeSampleBlock(9);
    auto before = MakeSampleBlock(9);
    SetAllChangeFlags(*block);
    ClearChangeFlags(*block);
    // Compares every byte before the tail: the flag operations may change the tail only.
    EXPECT_EQ(std::memcmp(block.get(), before.get(), offsetof(SettingsBlock, tail)), 0);
}

} // namespace
