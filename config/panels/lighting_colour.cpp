/*
 * Colour arithmetic for the lighting panel: the hue ramp behind the hue slider, the square derived
 * from a hue, hit testing in that square, and parsing and colouring of typed channel values. Rgb
 * is packed either as a COLORREF (red in the low byte) or as a 32-bit DIB pixel (red in the high
 * byte), so the two packings must not be mixed.
 */
#include "config/panels/lighting_colour.h"

#include <climits>

namespace {

// Keeps only the low 8 bits, so 256 packs as 0 and -1 as 255.
uint32_t Byte(int v) { return static_cast<uint32_t>(v) & 0xFF; }

} // namespace

uint32_t ColorRef(const Rgb& c) { return Byte(c.red) | Byte(c.green) << 8 | Byte(c.blue) << 16; }

uint32_t DibPixel(const Rgb& c) { return Byte(c.red) << 16 | Byte(c.green) << 8 | Byte(c.blue); }

Rgb FromDibPixel(uint32_t pixel) {
    return Rgb{static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
               static_cast<int>(pixel & 0xFF)};
}

// Six ramps of 255 steps each around the colour wheel. A hue of 0 or one outside the range gives
// pure red. For example, h 300 falls in the second ramp and gives {210, 255, 0}.
Rgb HueColor(int h) {
    if (h <= 0 || h >= kHueMax) {
        return {255, 0, 0};
    }
    if (h <= 255) {
        return {255, h, 0};
    }
    if (h <= 510) {
        return {510 - h, 255, 0};
    }
    if (h <= 765) {
        return {0, 255, h - 510};
    }
    if (h <= 1020) {
        return {0, 1020 - h, 255};
    }
    if (h <= 1275) {
        return {h - 1020, 0, 255};
    }
    return {255, 0, 1530 - h};
}

// The sliders run opposite to their values: position 0 gives kHueMax, or 255 for a channel.
int HueFromSliderPos(int sliderPos) { return kHueMax - sliderPos; }

int ChannelFromSlider(int sliderPos) { return 255 - sliderPos; }

int ChannelSliderPos(int channel) { return 255 - channel; }

Rgb SquareColorAt(const Rgb& hue, int column, int row) {
    const double w = kSquareWidth;
    const double h = kSquareHeight;
    // Grey level down the left edge, and each channel's value down the right edge.
    const int grey = static_cast<int>(255.0 - 255.0 / h * row) & 0xFF;
    // At row 0 each channel equals the hue's value, and it falls linearly to 0 at row
    // kSquareHeight.
    auto end = [&](int c) { return static_cast<int>(c - c / h * row) & 0xFF; };
    // Blends linearly from the grey level at column 0 toward the edge value at column
    // kSquareWidth. Row 0, column 0 is therefore white.
    auto across = [&](int e) {
        return static_cast<int>(column * static_cast<double>(e - grey) / w + grey) & 0xFF;
    };
    return {across(end(hue.red)), across(end(hue.green)), across(end(hue.blue))};
}

std::vector<uint32_t> SquarePixels(const Rgb& hue) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kSquareWidth) * kSquareHeight);
    for (int row = 0; row < kSquareHeight; ++row) {
        for (int column = 0; column < kSquareWidth; ++column) {
            // Row-major, with row 0 first, each cell packed as a DIB pixel.
            pixels[static_cast<size_t>(row) * kSquareWidth + column] =
                DibPixel(SquareColorAt(hue, column, row));
        }
    }
    return pixels;
}

// The bounds are half-open, and on a miss column and row are left untouched.
bool SquareCellAt(int x, int y, int* column, int* row) {
    if (x < kSquareLeft || y < kSquareTop || x >= kSquareLeft + kSquareWidth ||
        y >= kSquareTop + kSquareHeight) {
        return false;
    }
    *column = x - kSquareLeft;
    *row = y - kSquareTop;
    return true;
}

TypedChannel TypedChannelValue(const std::wstring& text) {
    // Read as the C library reads an integer: blanks, a sign, digits up to the first
    // other character; but saturating where it would overflow.
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long v = 0;
    // The value is clamped to INT_MAX after every digit, so a long run of digits cannot overflow.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        v = v * 10 + (text[i] - L'0');
        if (v > INT_MAX) {
            v = INT_MAX;
        }
    }
    if (negative) {
        v = -v;
    }
    TypedChannel typed;
    // Negative, zero and unparsable text all give 0. Values of 255 or more give 255, and
    // rewriteTo255 is set unless the text is exactly "255", so "0300" and " 255" are both
    // rewritten.
    if (v < 1) {
        typed.value = 0;
    } else if (v >= 255) {
        typed.value = 255;
        typed.rewriteTo255 = text != L"255";
    } else {
        typed.value = static_cast<int>(v);
    }
    return typed;
}

// Channel 0 is red, 1 is green, and any other is blue. The first colour is the inverse light tint
// and the second is the channel at its own value; for example, red 200 gives {55, 255, 255} and
// {200, 0, 0}.
ChannelEditColors EditColorsFor(int channel, int value) {
    const int inverse = 255 - value;
    switch (channel) {
    case 0:
        return {ColorRef({inverse, 255, 255}), ColorRef({value, 0, 0})};
    case 1:
        return {ColorRef({255, inverse, 255}), ColorRef({0, value, 0})};
    default:
        return {ColorRef({255, 255, inverse}), ColorRef({0, 0, value})};
    }
}
