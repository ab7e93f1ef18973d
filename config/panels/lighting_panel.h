// The lighting panel's decisions: what an effect shows and enables, the effect and
// speed menus, what the panel shows for a profile, and what each edit stores into
// the current profile of the working copy.
#pragma once

#include "config/panels/lighting_colour.h"
#include "settings/settings_block.h"

#include <string>

// The panel's texts are lang.dll 1100..1113; an index below is id - 1100.
constexpr unsigned kLightingTextFirst = 1100;
constexpr int kLightingTextCount = 14;

enum class ControlState { Unchanged, Enabled, Disabled };

struct EffectView {
    bool known = false;   // LtEffectType 1..5
    int captionText = -1; // text index of the mode button's caption; -1: the empty caption
    ControlState colour = ControlState::Unchanged; // the four slider tracks and the three edits
    ControlState speed = ControlState::Unchanged;  // the speed button
    bool setSpeedCaption = false;
    std::wstring speedCaption;
};
EffectView ViewOfEffect(int effectType, int pulsation);

// "3", "6", "9" for speeds 1..3, else one blank.
std::wstring SpeedCaption(int pulsation);

struct MenuItem {
    unsigned command;
    int textIndex;       // the panel's text, or -1
    const wchar_t* text; // when textIndex is -1
};
constexpr int kEffectMenuCount = 5;
extern const MenuItem kEffectMenu[kEffectMenuCount];
constexpr int kSpeedMenuCount = 3;
extern const MenuItem kSpeedMenu[kSpeedMenuCount];

enum class LightingCommand { None, EffectChosen, SpeedChosen };
// A menu command: stores the effect (2005..2008 -> 1..4, 2012 -> 5) or the speed
// (2009..2011 -> 1..3) into the profile.
LightingCommand ApplyLightingCommand(ProfileRecord& profile, unsigned command);

// A press in the colour square picks a colour only for effects 2 and 3 (and any
// effect this program does not know); for 1, 4 and 5 it is ignored, drag included.
bool SquarePickAllowed(int effectType);

struct LightingView {
    EffectView effect;
    int channel[3] = {0, 0, 0};       // red, green, blue as stored
    int channelSlider[3] = {0, 0, 0}; // 255 - channel (SetPos takes an out-of-range value as its minimum)
    int hueSlider = 0;                // iCrlSliderPos
    Rgb hue;                          // the square's hue colour
    std::wstring editText[3];
};
// LoadFromProfile: what the panel shows for a profile.
LightingView ViewOfProfile(const ProfileRecord& profile);

// The colour picked in the square, a channel slider released or a channel typed,
// the hue slider released: stored into the profile.
void StoreColour(ProfileRecord& profile, const Rgb& colour);
void StoreChannel(ProfileRecord& profile, int channel, int value);
// Returns the new hue colour for the square.
Rgb StoreHueSlider(ProfileRecord& profile, int sliderValue);

// A slider released (channel 0..2, or kHueSlider): whether its thumb value is an
// edit to store. A stored value outside the slider's range shows at the range's
// minimum (SetPos), so a click that leaves the thumb there must not put that end
// in place of the stored value; only a value other than the one shown is stored.
constexpr int kHueSlider = 3;
bool SliderReleaseIsEdit(const ProfileRecord& profile, int slider, int thumbValue);

// The saved-colour swatch: the saved copy's colour of the current profile.
uint32_t SavedSwatchColorRef(const ProfileRecord& savedProfile);
