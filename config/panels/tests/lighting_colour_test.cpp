/*
 * Checks the lighting panel's colour maths against fixed numbers: the hue bar and its reversed
 * sliders, the saturation-value square cell by cell and as DIB pixels, hit-testing of panel
 * points, the two 32-bit layouts, typed channel text and the edit colours.
 */
#include "config/panels/lighting_colour.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

// gtest finds this printer by argument-dependent lookup, so a failed Rgb comparison prints as (r,
// g, b) rather than as raw bytes.
inline void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

namespace {

// Six 255-step segments make up 1530: 256 is one step past yellow, so red drops to 254, and hues
// below 0 or above 1530 come out red.
TEST(HueBar, Table) {
    const struct {
        int hue;
        Rgb colour;
    } cases[] = {
        {-5, {255, 0, 0}},     {0, {255, 0, 0}},    {1, {255, 1, 0}},    {255, {255, 255, 0}},
        {256, {254, 255, 0}},  {510, {0, 255, 0}},  {511, {0, 255, 1}},  {765, {0, 255, 255}},
        {766, {0, 254, 255}},  {1020, {0, 0, 255}}, {1021, {1, 0, 255}}, {1275, {255, 0, 255}},
        {1276, {255, 0, 254}}, {1529, {255, 0, 1}}, {1530, {255, 0, 0}}, {2000, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HueColor(c.hue), c.colour) << c.hue;
    }
}

// The loop runs up to the step from 1529 to 1530, so the wrap back to red is also a single step.
TEST(HueBar, EveryStepMovesOneChannelByOne) {
    for (int h = 0; h < kHueMax; ++h) {
        const Rgb a = HueColor(h);
        const Rgb b = HueColor(h + 1);
        const int moved = std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
        EXPECT_EQ(moved, 1) << h;
    }
}

TEST(HueBar, SlidersRunTheOtherWay) {
    EXPECT_EQ(HueFromSliderPos(1530), 0);
    EXPECT_EQ(HueFromSliderPos(0), 1530);
    EXPECT_EQ(HueFromSliderPos(1020), 510);
    EXPECT_EQ(ChannelFromSlider(0), 255);
    EXPECT_EQ(ChannelFromSlider(255), 0);
    EXPECT_EQ(ChannelSliderPos(255), 0) << "255 puts the thumb at the right end";
    EXPECT_EQ(ChannelSliderPos(0), 255);
    // Round trip over every channel value: 255 - (255 - v) gives v back.
    for (int v = 0; v <= 255; ++v) {
        EXPECT_EQ(ChannelFromSlider(ChannelSliderPos(v)), v);
    }
}

TEST(SaturationValueSquare, CornersEdgesAndMiddle) {
    // Slider 1530 is hue 0, red, and slider 1020 is hue 510, green.
    const Rgb red = HueColor(HueFromSliderPos(1530));
    const Rgb green = HueColor(HueFromSliderPos(1020));
    const struct {
        Rgb hue;
        int column, row;
        Rgb colour;
        const char* what;
    } cases[] = {
        {red, 0, 0, {255, 255, 255}, "white at the top left"},
        {red, 165, 0, {255, 1, 1}, "towards the hue at the top right"},
        {red, 0, 163, {1, 1, 1}, "nearly black at the bottom left"},
        {red, 165, 163, {1, 0, 0}, "nearly black at the bottom right"},
        {red, 83, 82, {127, 63, 63}, "middle"},
        {red, 83, 0, {255, 127, 127}, "top edge"},
        {red, 0, 82, {127, 127, 127}, "left edge: grey"},
        {green, 0, 0, {255, 255, 255}, "white at the top left"},
        {green, 165, 0, {1, 255, 1}, "green at the top right"},
        {green, 165, 163, {0, 1, 0}, "nearly black at the bottom right"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SquareColorAt(c.hue, c.column, c.row), c.colour) << c.what;
    }
}

TEST(SaturationValueSquare, RowsDarkenAndColumnsSaturate) {
    // Hue 300 is (210, 255, 0), in the second segment, where red falls as 510 - hue.
    const Rgb hue = HueColor(300);
    for (int row = 0; row < kSquareHeight; ++row) {
        for (int column = 0; column < kSquareWidth; ++column) {
            const Rgb c = SquareColorAt(hue, column, row);
            if (row > 0) {
                const Rgb above = SquareColorAt(hue, column, row - 1);
                ASSERT_LE(c.red, above.red);
                ASSERT_LE(c.green, above.green);
                ASSERT_LE(c.blue, above.blue);
            }
            if (column > 0) {
                // Blue of this hue is 0: it falls from the grey level towards 0 across each row.
                ASSERT_LE(c.blue, SquareColorAt(hue, column - 1, row).blue);
            }
        }
    }
}

TEST(SaturationValueSquare, PixelsAreTheCellsAndAPickReadsThem) {
    const Rgb hue = HueColor(0);
    const std::vector<uint32_t> pixels = SquarePixels(hue);
    ASSERT_EQ(pixels.size(), 166u * 164u);
    EXPECT_EQ(pixels.front(), 0xFFFFFFu);
    // Index 165 is the top-right cell, and 0xFF0101 is (255, 1, 1) in the DIB order 0x00RRGGBB;
    // 163 * 166 is the first cell of the bottom row.
    EXPECT_EQ(pixels[165], 0xFF0101u);
    EXPECT_EQ(pixels[163 * 166], 0x010101u);
    EXPECT_EQ(pixels.back(), 0x010000u);
    // The square covers x 102..267 and y 75..238: 268 and 239 are the excluded right and bottom
    // edges, 101 and 74 lie outside, and (185, 157) is cell (83, 82).
    const struct {
        int x, y;
        bool inside;
        int column, row;
    } points[] = {
        {102, 75, true, 0, 0},      {267, 75, true, 165, 0},  {102, 238, true, 0, 163},
        {267, 238, true, 165, 163}, {185, 157, true, 83, 82}, {268, 100, false, 0, 0},
        {101, 100, false, 0, 0},    {150, 239, false, 0, 0},  {150, 74, false, 0, 0},
        {-1, -1, false, 0, 0},
    };
    for (const auto& p : points) {
        int column = -1, row = -1;
        EXPECT_EQ(SquareCellAt(p.x, p.y, &column, &row), p.inside) << p.x << "," << p.y;
        if (p.inside) {
            EXPECT_EQ(column, p.column);
            EXPECT_EQ(row, p.row);
            // The pixel a hit lands on holds the same colour that SquareColorAt gives for that
            // cell.
            EXPECT_EQ(FromDibPixel(pixels[static_cast<size_t>(row) * kSquareWidth + column]),
                      SquareColorAt(hue, column, row));
        }
    }
}

TEST(ColourValues, PlatformLayouts) {
    EXPECT_EQ(ColorRef({1, 2, 3}), 0x030201u);
    EXPECT_EQ(DibPixel({1, 2, 3}), 0x010203u);
    // Only the low bytes count: 257 gives 0x01, -1 gives 0xFF and 300 gives 0x2C, with blue in the
    // high byte of a COLORREF.
    EXPECT_EQ(ColorRef({257, -1, 300}), 0x2CFF01u) << "low bytes, as RGB() takes them";
    // The top byte of a DIB pixel is ignored.
    EXPECT_EQ(FromDibPixel(0xFF112233u), (Rgb{0x11, 0x22, 0x33}));
}

// Values above 255 saturate and ask for a rewrite, as does "0255", whose text is not "255";
// negatives give 0 with no rewrite, and only the leading number is read, so "12abc" is 12 while
// empty text or "abc" is 0.
TEST(ChannelEdits, TypedValues) {
    const struct {
        const wchar_t* text;
        int value;
        bool rewrite;
    } cases[] = {
        {L"300", 255, true}, {L"255", 255, false},        {L"254", 254, false},  {L"256", 255, true},
        {L"999", 255, true}, {L"99999999999", 255, true}, {L"1", 1, false},      {L"0", 0, false},
        {L"", 0, false},     {L"-5", 0, false},           {L"12abc", 12, false}, {L" 7", 7, false},
        {L"abc", 0, false},  {L"0255", 255, true},        {L"+3", 3, false},     {L"-99999999999", 0, false},
    };
    for (const auto& c : cases) {
        const TypedChannel t = TypedChannelValue(c.text);
        EXPECT_EQ(t.value, c.value) << "\"" << testing::PrintToString(std::wstring(c.text)) << "\"";
        EXPECT_EQ(t.rewriteTo255, c.rewrite) << testing::PrintToString(std::wstring(c.text));
        if (t.rewriteTo255) {
            // The rewrite raises the edit's change notification once more; it ends there.
            EXPECT_FALSE(TypedChannelValue(L"255").rewriteTo255);
        }
    }
}

// The text colour is 255 minus the value in the edit's own channel and 255 in the other two; the
// brush is the value alone, so red 200 gives text (55, 255, 255) on (200, 0, 0).
TEST(ChannelEdits, Colours) {
    const struct {
        int channel, value;
        uint32_t text, brush;
    } cases[] = {
        {0, 200, ColorRef({55, 255, 255}), ColorRef({200, 0, 0})},
        {1, 0, ColorRef({255, 255, 255}), ColorRef({0, 0, 0})},
        {1, 255, ColorRef({255, 0, 255}), ColorRef({0, 255, 0})},
        {2, 16, ColorRef({255, 255, 239}), ColorRef({0, 0, 16})},
    };
    for (const auto& c : cases) {
        const ChannelEditColors colours = EditColorsFor(c.channel, c.value);
        EXPECT_EQ(colours.text, c.text) << c.channel;
        EXPECT_EQ(colours.brush, c.brush) << c.channel;
    }
}

} // namespace
