/*
 * Checks the lighting panel's decisions: what each effect shows and enables, the menu contents and
 * the fields each command stores, factory profile zero, out-of-range values from a file, what the
 * store functions write, when a slider release counts as an edit, and that the saved swatch reads
 * only the saved copy.
 */
#include "config/panels/lighting_panel.h"
#include "settings/factory_defaults.h"
#include "settings/testing/sample_block.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

// The same printer as in the colour tests, found by argument-dependent lookup, so failed Rgb
// comparisons read as (r, g, b).
inline void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

namespace {

using S = ControlState;

// Effects 1 and 2 show a blank speed whatever the pulsation; effects 3..5 map pulsation 1..3 to
// "3", "6" and "9" and any other pulsation to a blank. The unknown effects 0, 6 and -1 keep every
// state Unchanged, caption -1 and an empty speed caption that is not to be set.
TEST(LightingEffects, WhatEachEffectShowsAndEnables) {
    const struct {
        int effect, pulsation;
        bool known;
        int caption;
        S colour, speed;
        bool setSpeed;
        const wchar_t* speedCaption;
    } cases[] = {
        {1, 2, true, 5, S::Disabled, S::Disabled, true, L" "},
        {2, 2, true, 6, S::Enabled, S::Disabled, true, L" "},
        {3, 2, true, 7, S::Enabled, S::Enabled, true, L"6"},
        {4, 1, true, 8, S::Disabled, S::Enabled, true, L"3"},
        {5, 3, true, 12, S::Enabled, S::Enabled, true, L"9"},
        {5, 7, true, 12, S::Enabled, S::Enabled, true, L" "},
        {0, 1, false, -1, S::Unchanged, S::Unchanged, false, L""},
        {6, 1, false, -1, S::Unchanged, S::Unchanged, false, L""},
        {-1, 1, false, -1, S::Unchanged, S::Unchanged, false, L""},
    };
    for (const auto& c : cases) {
        const EffectView v = ViewOfEffect(c.effect, c.pulsation);
        EXPECT_EQ(v.known, c.known) << c.effect;
        EXPECT_EQ(v.captionText, c.caption) << c.effect;
        EXPECT_EQ(v.colour, c.colour) << c.effect;
        EXPECT_EQ(v.speed, c.speed) << c.effect;
        EXPECT_EQ(v.setSpeedCaption, c.setSpeed) << c.effect;
        EXPECT_EQ(v.speedCaption, c.speedCaption) << c.effect;
    }
}

// The effect menu's text indices match the captions ViewOfEffect gives, and the speed commands run
// 2009..2011.
TEST(LightingEffects, Menus) {
    const unsigned effectCommands[] = {2005, 2006, 2007, 2008, 2012};
    const int effectTexts[] = {5, 6, 7, 8, 12};
    for (int i = 0; i < kEffectMenuCount; ++i) {
        EXPECT_EQ(kEffectMenu[i].command, effectCommands[i]);
        EXPECT_EQ(kEffectMenu[i].textIndex, effectTexts[i]);
    }
    const wchar_t* speeds[] = {L"3", L"6", L"9"};
    for (int i = 0; i < kSpeedMenuCount; ++i) {
        EXPECT_EQ(kSpeedMenu[i].command, 2009u + i);
        EXPECT_EQ(std::wstring(kSpeedMenu[i].text), speeds[i]);
    }
}

// 2004 and 2013 lie just outside the command ranges and store nothing.
TEST(LightingEffects, MenuCommandsStoreIntoTheProfile) {
    using C = LightingCommand;
    const struct {
        unsigned command;
        C result;
        int effect, pulsation;
    } cases[] = {
        {2005, C::EffectChosen, 1, 9}, {2006, C::EffectChosen, 2, 9}, {2007, C::EffectChosen, 3, 9},
        {2008, C::EffectChosen, 4, 9}, {2012, C::EffectChosen, 5, 9}, {2009, C::SpeedChosen, 9, 1},
        {2010, C::SpeedChosen, 9, 2},  {2011, C::SpeedChosen, 9, 3},  {2004, C::None, 9, 9},
        {2013, C::None, 9, 9},         {1003, C::None, 9, 9},         {0, C::None, 9, 9},
    };
    for (const auto& c : cases) {
        // Both fields start at 9, a value no command writes, so any field a command must leave
        // alone still reads 9.
        ProfileRecord profile{};
        profile.LtEffectType = 9;
        profile.iLtPulsation = 9;
        EXPECT_EQ(ApplyLightingCommand(profile, c.command), c.result) << c.command;
        EXPECT_EQ(profile.LtEffectType, c.effect) << c.command;
        EXPECT_EQ(profile.iLtPulsation, c.pulsation) << c.command;
    }
}

TEST(LightingEffects, ThePickInTheSquare) {
    EXPECT_FALSE(SquarePickAllowed(1));
    EXPECT_TRUE(SquarePickAllowed(2));
    EXPECT_TRUE(SquarePickAllowed(3));
    EXPECT_FALSE(SquarePickAllowed(4));
    EXPECT_FALSE(SquarePickAllowed(5));
    // Effect 0 is unknown, and unknown effects allow the pick.
    EXPECT_TRUE(SquarePickAllowed(0));
}

// After ResetAllProfiles, profile zero shows effect caption 12, speed "3", red 255 at slider 0,
// green at slider 255 (green 0), blue text "0" and hue slider 1530, which is hue 0, red.
TEST(LightingProfile, FactoryProfileZero) {
    auto block = MakeZeroBlock();
    ResetAllProfiles(*block);
    const LightingView v = ViewOfProfile(block->profiles[0]);
    EXPECT_EQ(v.effect.captionText, 12);
    EXPECT_EQ(v.effect.speedCaption, L"3");
    EXPECT_EQ(v.channel[0], 255);
    EXPECT_EQ(v.channelSlider[0], 0);
    EXPECT_EQ(v.channelSlider[1], 255);
    EXPECT_EQ(v.editText[0], L"255");
    EXPECT_EQ(v.editText[2], L"0");
    EXPECT_EQ(v.hueSlider, 1530);
    EXPECT_EQ(v.hue, (Rgb{255, 0, 0}));
}

// Red 300 gives slider -45 and red -7 gives 262; INT_MIN gives -1 because 255 - INT_MIN does not
// fit an int, while INT_MAX gives INT_MIN + 256. Hue sliders 0, -1 and INT_MIN reach hue 1530 or
// above, and INT_MAX gives a negative hue, so every one shows red.
TEST(LightingProfile, ValuesFromAFileAreShownAsTheyAre) {
    const struct {
        int red, slider;
        Rgb hue;
        int redSlider;
        const wchar_t* redText;
    } cases[] = {
        {128, 1020, {0, 255, 0}, 127, L"128"},
        {300, 0, {255, 0, 0}, -45, L"300"},
        {-7, -1, {255, 0, 0}, 262, L"-7"},
        {INT_MIN, INT_MIN, {255, 0, 0}, -1, L"-2147483648"},
        {INT_MAX, INT_MAX, {255, 0, 0}, INT_MIN + 256, L"2147483647"},
    };
    for (const auto& c : cases) {
        ProfileRecord profile{};
        profile.iRGBRed = c.red;
        profile.iCrlSliderPos = c.slider;
        // Effect 99 is unknown, so the effect view stays at its defaults.
        profile.LtEffectType = 99;
        const LightingView v = ViewOfProfile(profile);
        EXPECT_EQ(v.hue, c.hue) << c.slider;
        EXPECT_EQ(v.channelSlider[0], c.redSlider) << c.red;
        EXPECT_EQ(v.editText[0], c.redText);
        EXPECT_FALSE(v.effect.known);
    }
}

TEST(LightingProfile, EditsStoreIntoTheProfile) {
    ProfileRecord profile{};
    StoreColour(profile, {10, 20, 30});
    EXPECT_EQ(profile.iRGBRed, 10);
    EXPECT_EQ(profile.iRGBGreen, 20);
    EXPECT_EQ(profile.iRGBBlue, 30);
    // "300" saturates to 255 before StoreChannel sees it.
    StoreChannel(profile, 0, TypedChannelValue(L"300").value);
    EXPECT_EQ(profile.iRGBRed, 255);
    StoreChannel(profile, 1, TypedChannelValue(L"").value);
    EXPECT_EQ(profile.iRGBGreen, 0) << "clearing the green edit";
    // Slider 55 is channel 200.
    StoreChannel(profile, 2, ChannelFromSlider(55));
    EXPECT_EQ(profile.iRGBBlue, 200);
    // Channel 3 is no channel, so blue keeps 200.
    StoreChannel(profile, 3, 1);
    EXPECT_EQ(profile.iRGBBlue, 200);
    EXPECT_EQ(StoreHueSlider(profile, 1530), (Rgb{255, 0, 0}));
    EXPECT_EQ(profile.iCrlSliderPos, 1530) << "the hue thumb at its top end is hue 0";
    EXPECT_EQ(StoreHueSlider(profile, 1020), (Rgb{0, 255, 0}));
}

// Red 100 sits at slider 155, so a thumb left there is no edit, while 154 stores red 101. Red 300
// (slider -45), red -5 (260) and INT_MIN (-1) all show at 0, so a release at 0 keeps the stored
// value and only 1 stores. Hue sliders 2000 and -1 likewise show at 0.
TEST(LightingProfile, AReleasedSliderStoresOnlyAValueOtherThanTheOneShown) {
    const struct {
        int stored; // iRGBRed, or iCrlSliderPos for the hue slider
        int slider;
        int thumb;
        bool edit;
        const char* what;
    } cases[] = {
        {100, 0, 155, false, "a click on the thumb of red 100"},
        {100, 0, 154, true, "red moved to 101"},
        {300, 0, 0, false, "red 300 shows at the slider's minimum (red 255)"},
        {300, 0, 1, true, "red 300, thumb moved off that end"},
        {-5, 0, 0, false, "red -5 (slider 260) shows at the minimum too"},
        {255, 0, 0, false, "red 255 itself"},
        {INT_MIN, 0, 0, false, "a value no slider holds"},
        {2000, kHueSlider, 0, false, "hue slider 2000 shows at its minimum"},
        {2000, kHueSlider, 1530, true, "moved to the top"},
        {-1, kHueSlider, 0, false, "hue slider -1"},
        {700, kHueSlider, 700, false, "a click on the hue thumb"},
        {1530, kHueSlider, 1529, true, "hue moved"},
    };
    for (const auto& c : cases) {
        ProfileRecord profile{};
        if (c.slider == kHueSlider) {
            profile.iCrlSliderPos = c.stored;
        } else {
            profile.iRGBRed = c.stored;
        }
        EXPECT_EQ(SliderReleaseIsEdit(profile, c.slider, c.thumb), c.edit) << c.what;
    }
    ProfileRecord profile{};
    profile.iRGBBlue = 256;
    // Blue 256 has slider -1 and shows at 0, but green 0 has slider 255, so a thumb at 0 is a
    // change for green.
    EXPECT_FALSE(SliderReleaseIsEdit(profile, 2, 0)) << "each channel by its own value";
    EXPECT_TRUE(SliderReleaseIsEdit(profile, 1, 0)) << "green 0 shows at 255, not at 0";
}

TEST(LightingProfile, TheSavedSwatchKeepsTheSavedColourUntilAnApply) {
    // Two blocks stand for the saved and the working copy, and the colour edit goes into the
    // working copy only.
    auto saved = MakeSampleBlock(1);
    auto working = MakeSampleBlock(1);
    saved->profiles[1].iRGBRed = 1;
    saved->profiles[1].iRGBGreen = 2;
    saved->profiles[1].iRGBBlue = 3;
    std::memcpy(working.get(), saved.get(), sizeof *saved);
    StoreColour(working->profiles[1], {200, 100, 50});
    // The swatch still shows the saved (1, 2, 3), with blue in the high byte.
    EXPECT_EQ(SavedSwatchColorRef(saved->profiles[1]), 0x030201u);
    std::memcpy(saved.get(), working.get(), sizeof *saved); // the apply
    EXPECT_EQ(SavedSwatchColorRef(saved->profiles[1]), ColorRef({200, 100, 50}));
}

} // namespace
