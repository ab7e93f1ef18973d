/*
 * Turns a lighting profile into what the panel shows, and turns menu commands, square picks, typed
 * channels and slider releases back into profile fields. ViewOfEffect reads a five-row table
 * indexed by effect type, ViewOfProfile wraps that view with the channel, slider and hue values,
 * and the Store functions write fields of whichever profile the caller passes. Channel values read
 * from a file are shown as stored; only the slider positions and the hue are computed in 64 bits
 * and bounded.
 */
#include "config/panels/lighting_panel.h"
#include "config/skin/slider_math.h"

#include <cstdint>
#include <string>

// Text indices 5..8 and 12 are the captions ViewOfEffect gives effects 1..5; 2012 is effect 5
// because 2009..2011 belong to the speed menu.
const MenuItem kEffectMenu[kEffectMenuCount] = {
    {2005, 5, nullptr}, {2006, 6, nullptr}, {2007, 7, nullptr}, {2008, 8, nullptr}, {2012, 12, nullptr},
};

const MenuItem kSpeedMenu[kSpeedMenuCount] = {
    {2009, -1, L"3"},
    {2010, -1, L"6"},
    {2011, -1, L"9"},
};

std::wstring SpeedCaption(int pulsation) {
    switch (pulsation) {
    case 1:
        return L"3";
    case 2:
        return L"6";
    case 3:
        return L"9";
    default:
        return L" ";
    }
}

EffectView ViewOfEffect(int effectType, int pulsation) {
    EffectView v;
    struct Row {
        int caption;
        ControlState colour;
        ControlState speed;
        bool speedFromProfile;
    };
    static const Row kRows[] = {
        {5, ControlState::Disabled, ControlState::Disabled, false},
        {6, ControlState::Enabled, ControlState::Disabled, false},
        {7, ControlState::Enabled, ControlState::Enabled, true},
        {8, ControlState::Disabled, ControlState::Enabled, true},
        {12, ControlState::Enabled, ControlState::Enabled, true},
    };
    // For an unknown effect the view stays at its defaults: known is false, every state is
    // Unchanged and the caption is empty, so the panel leaves its controls as they were.
    if (effectType < 1 || effectType > 5) {
        return v;
    }
    const Row& row = kRows[effectType - 1];
    v.known = true;
    v.captionText = row.caption;
    v.colour = row.colour;
    v.speed = row.speed;
    v.setSpeedCaption = true;
    // Effects 1 and 2 always show a blank speed; for 3..5 the stored pulsation decides, so effect
    // 4 with pulsation 1 shows "3".
    v.speedCaption = row.speedFromProfile ? SpeedCaption(pulsation) : L" ";
    return v;
}

LightingCommand ApplyLightingCommand(ProfileRecord& profile, unsigned command) {
    if (command >= 2005 && command <= 2008) {
        // Subtracting 2004 maps 2005..2008 onto 1..4, so 2007 gives 3.
        profile.LtEffectType = static_cast<int32_t>(command - 2004);
        return LightingCommand::EffectChosen;
    }
    if (command == 2012) {
        profile.LtEffectType = 5;
        return LightingCommand::EffectChosen;
    }
    if (command >= 2009 && command <= 2011) {
        profile.iLtPulsation = static_cast<int32_t>(command - 2008);
        return LightingCommand::SpeedChosen;
    }
    return LightingCommand::None;
}

bool SquarePickAllowed(int effectType) { return effectType != 1 && effectType != 4 && effectType != 5; }

LightingView ViewOfProfile(const ProfileRecord& profile) {
    LightingView v;
    v.effect = ViewOfEffect(profile.LtEffectType, profile.iLtPulsation);
    v.channel[0] = profile.iRGBRed;
    v.channel[1] = profile.iRGBGreen;
    v.channel[2] = profile.iRGBBlue;
    for (int c = 0; c < 3; ++c) {
        // Computed in 64 bits: a value read from a file can be anything.
        const long long slider = 255LL - v.channel[c];
        // Only channel INT_MIN overflows here, because 255 - INT_MIN is above INT_MAX, and it
        // becomes -1; INT_MAX gives INT_MIN + 256, and red 300 gives -45.
        v.channelSlider[c] = slider >= INT32_MIN && slider <= INT32_MAX ? static_cast<int>(slider) : -1;
        v.editText[c] = std::to_wstring(v.channel[c]);
    }
    v.hueSlider = profile.iCrlSliderPos;
    const long long hue = static_cast<long long>(kHueMax) - profile.iCrlSliderPos;
    // Slider 1020 gives hue 510, green; a slider above 1530 gives a negative hue, passed as -1,
    // and one below 0 is capped at 1530, both red.
    v.hue = HueColor(hue < 0 ? -1 : hue > kHueMax ? kHueMax : static_cast<int>(hue));
    return v;
}

void StoreColour(ProfileRecord& profile, const Rgb& colour) {
    profile.iRGBRed = colour.red;
    profile.iRGBGreen = colour.green;
    profile.iRGBBlue = colour.blue;
}

// Channels outside 0..2 are ignored, and the value is stored as given, without clamping.
void StoreChannel(ProfileRecord& profile, int channel, int value) {
    switch (channel) {
    case 0:
        profile.iRGBRed = value;
        break;
    case 1:
        profile.iRGBGreen = value;
        break;
    case 2:
        profile.iRGBBlue = value;
        break;
    default:
        break;
    }
}

Rgb StoreHueSlider(ProfileRecord& profile, int sliderValue) {
    // The raw slider value is stored, and the hue is 1530 minus it, so 1020 returns green.
    profile.iCrlSliderPos = sliderValue;
    return HueColor(HueFromSliderPos(sliderValue));
}

bool SliderReleaseIsEdit(const ProfileRecord& profile, int slider, int thumbValue) {
    const LightingView v = ViewOfProfile(profile);
    const bool hue = slider == kHueSlider;
    const int stored = hue ? v.hueSlider : v.channelSlider[slider < 0 || slider > 2 ? 0 : slider];
    // Where the thumb shows the stored value: SetPos's own rule.
    SliderGeometry range;
    range.minimum = 0;
    range.maximum = hue ? kHueMax : 255;
    // Red 100 sits at slider 155, so a release at 155 is no edit while 154 stores red 101; red 300
    // has slider -45, which shows at 0, so a release at 0 keeps 300.
    return thumbValue != SliderAcceptedValue(range, stored);
}

uint32_t SavedSwatchColorRef(const ProfileRecord& savedProfile) {
    // Reads only the saved profile passed in, so edits to the working copy leave the swatch as it
    // was.
    return ColorRef({savedProfile.iRGBRed, savedProfile.iRGBGreen, savedProfile.iRGBBlue});
}
