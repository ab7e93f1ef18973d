// The lighting panel's colour maths: the hue bar, the saturation-value square,
// the channel sliders and edits, the swatches. Colours are (red, green, blue)
// here; ColorRef gives the platform's 0x00BBGGRR and DibPixel the 0x00RRGGBB of a
// 32-bit DIB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};
inline bool operator==(const Rgb& a, const Rgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Low bytes of each channel, as the platform's RGB() takes them.
uint32_t ColorRef(const Rgb& c);
uint32_t DibPixel(const Rgb& c);
Rgb FromDibPixel(uint32_t pixel);

// The hue bar: 0..1530 around the colour wheel, red at both ends. The hue slider
// runs the other way: hue = 1530 - slider value.
constexpr int kHueMax = 1530;
Rgb HueColor(int hue);
int HueFromSliderPos(int sliderPos);

// Channel sliders run the other way too: channel = 255 - slider value.
int ChannelFromSlider(int sliderPos);
int ChannelSliderPos(int channel);

// The saturation-value square of the panel, in panel client pixels.
constexpr int kSquareLeft = 102;
constexpr int kSquareTop = 75;
constexpr int kSquareWidth = 166;
constexpr int kSquareHeight = 164;

// Colour of one cell: white at the top left, the hue colour along the top row,
// nearly black along the bottom.
Rgb SquareColorAt(const Rgb& hue, int column, int row);
// Every cell, row by row from the top, as 32-bit DIB pixels.
std::vector<uint32_t> SquarePixels(const Rgb& hue);
// A panel point inside the square (right and bottom edges excluded) and its cell.
bool SquareCellAt(int x, int y, int* column, int* row);

// A channel edit's text after a change: its value, and whether the text must be
// replaced by "255". Values saturate instead of wrapping; the rewrite is asked for
// only when the text is not "255" already, which ends the edit's own change
// notification that the rewrite raises.
struct TypedChannel {
    int value = 0;
    bool rewriteTo255 = false;
};
TypedChannel TypedChannelValue(const std::wstring& text);

// Channel 0 red, 1 green, 2 blue: the edit's text colour and its background.
struct ChannelEditColors {
    uint32_t text;  // COLORREF
    uint32_t brush; // COLORREF
};
ChannelEditColors EditColorsFor(int channel, int value);
