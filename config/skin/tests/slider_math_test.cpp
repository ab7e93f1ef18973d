/*
 * Tests the slider arithmetic on two geometries: a horizontal 0..255 slider with a 232-pixel
 * travel, and a vertical 0..1530 slider with a 184-pixel travel and a 12-pixel thumb. The tests
 * check where set values put the thumb and how drag steps are bounded. They check which values a
 * drag, a release and the track report. They also check that a press and release without movement
 * keeps every value even though positions round.
 */
#include "config/skin/slider_math.h"

#include <gtest/gtest.h>

namespace {

// The thumb width is a parameter: 11 and 12 leave rooms of 221 and 220 pixels.
SliderGeometry Red(int thumbWidth) {
    SliderGeometry g;
    g.minimum = 0;
    g.maximum = 255;
    g.horizontal = true;
    g.travel = {0, 0, 232, 11};
    g.thumbWidth = thumbWidth;
    g.thumbHeight = 11;
    return g;
}

SliderGeometry Hue() {
    SliderGeometry g;
    g.minimum = 0;
    g.maximum = 1530;
    g.horizontal = false;
    g.travel = {0, 0, 20, 184};
    g.thumbWidth = 20;
    g.thumbHeight = 12;
    return g;
}

// The thumb rectangle whose top-left corner is p.
SkinRect At(const SliderGeometry& g, SkinPoint p) {
    return {p.x, p.y, p.x + g.thumbWidth, p.y + g.thumbHeight};
}

TEST(SkinSliderSetPos, MaximumAtLeftMinimumAtRightOutOfRangeIsMinimum) {
    const auto g = Red(12);
    EXPECT_EQ(SliderThumbPosition(g, 255).x, 0);
    EXPECT_EQ(SliderThumbPosition(g, 0).x, 232 - 12);
    // 300 is outside 0..255, so it is taken as the minimum and sits at the right end.
    EXPECT_EQ(SliderThumbPosition(g, 300), SliderThumbPosition(g, 0));
    EXPECT_EQ(SliderThumbPosition(g, -1), SliderThumbPosition(g, 0));
    EXPECT_EQ(SliderAcceptedValue(g, -1), 0);
    EXPECT_EQ(SliderAcceptedValue(g, 300), 0);
    EXPECT_EQ(SliderAcceptedValue(g, 128), 128);
    // 128 is 127 below the maximum: 220 * 127 / 255 = 109.
    EXPECT_EQ(SliderThumbPosition(g, 128).x, 220 * 127 / 255);
}

TEST(SkinSliderSetPos, UnsignedComparisonWithANegativeMinimum) {
    SliderGeometry g = Red(12);
    g.minimum = -10;
    g.maximum = 10;
    // As unsigned numbers -10 is above 10, so every value is out of range and becomes the minimum.
    EXPECT_EQ(SliderAcceptedValue(g, 5), -10);
    EXPECT_EQ(SliderAcceptedValue(g, -10), -10);
}

TEST(SkinSliderSetPos, VerticalMaximumAtTop) {
    const auto g = Hue();
    EXPECT_EQ(SliderThumbPosition(g, 1530).y, 0);
    EXPECT_EQ(SliderThumbPosition(g, 0).y, 184 - 12);
    EXPECT_EQ(SliderThumbPosition(g, 0).x, 0);
}

TEST(SkinSliderSetPos, DegenerateTravelAndRangeStayAtTheStart) {
    // A 300-pixel thumb on a 232-pixel travel leaves no room, so the position clamps to the
    // travel's start.
    SliderGeometry g = Red(300);
    EXPECT_EQ(SliderThumbPosition(g, 0).x, 0);
    g = Red(12);
    // An empty range makes Span zero, so Scale returns 0 and both the drag and the release values
    // land on 7.
    g.maximum = g.minimum = 7;
    EXPECT_EQ(SliderThumbPosition(g, 7).x, 0);
    EXPECT_EQ(SliderDragValue(g, At(g, {100, 0})), 7);
    EXPECT_EQ(SliderReleaseValue(g, At(g, {100, 0})), 7);
}

TEST(SkinSliderDrag, FullyLeftReleasesAtMaximumFullyRightAtMinimum) {
    const auto g = Red(12);
    SkinRect thumb = At(g, SliderThumbPosition(g, 100));
    // From x = 133 (value 100), a -1000 step is cut to -133, the travel's left end.
    const int dx = SliderLimitDelta(g, thumb, -1000);
    EXPECT_EQ(thumb.left + dx, 0);
    EXPECT_EQ(SliderReleaseValue(g, At(g, {0, 0})), 255);
    const int dxRight = SliderLimitDelta(g, thumb, 1000);
    EXPECT_EQ(thumb.right + dxRight, 232);
    EXPECT_EQ(SliderReleaseValue(g, At(g, {220, 0})), 0);
}

TEST(SkinSliderDrag, DragValueIsFromThePositionBeforeTheMove) {
    const auto g = Red(12);
    // The 1035 value counts from the left; the track turns it round for the owner.
    EXPECT_EQ(SliderDragValue(g, At(g, {0, 0})), 0);
    EXPECT_EQ(SliderDragValue(g, At(g, {220, 0})), 255);
    // 255 * 110 / 220 = 127.5, truncated to 127.
    EXPECT_EQ(SliderDragValue(g, At(g, {110, 0})), 255 * 110 / 220);
    EXPECT_EQ(TrackRelayValue(g, 0), 255);
    EXPECT_EQ(TrackRelayValue(g, 255), 0);
    // The relay clamps before turning round: 400 becomes 255 and then 0, and -3 becomes 0 and then
    // 255.
    EXPECT_EQ(TrackRelayValue(g, 400), 0);
    EXPECT_EQ(TrackRelayValue(g, -3), 255);
}

TEST(SkinSliderDrag, VerticalValues) {
    const auto g = Hue();
    EXPECT_EQ(SliderDragValue(g, At(g, {0, 0})), 1530);
    EXPECT_EQ(SliderDragValue(g, At(g, {0, 172})), 0);
    // The vertical relay is not turned round; with minimum 0 it passes the value through.
    EXPECT_EQ(TrackRelayValue(g, 1530), 1530);
    EXPECT_EQ(SliderReleaseValue(g, At(g, {0, 0})), 1530);
    EXPECT_EQ(SliderReleaseValue(g, At(g, {0, 172})), 0);
    // A thumb ending at 182 on a 184-pixel travel may move down only 2.
    EXPECT_EQ(SliderLimitDelta(g, At(g, {0, 170}), 50), 2);
}

TEST(SkinSliderRoundTrip, SetPosThenReleaseKeepsTheValueWithinOneStep) {
    const auto g = Red(12);
    for (int v = 0; v <= 255; ++v) {
        // Value 128 puts the thumb at 109; 255 * 109 / 220 = 126, turned round to 129.
        const int back = SliderReleaseValue(g, At(g, SliderThumbPosition(g, v)));
        EXPECT_LE(std::abs(back - v), 2) << v;
    }
}

TEST(SkinSliderRelease, AClickWithoutMovingKeepsEveryValue) {
    // Positions round: most values would come back as a neighbour if the release
    // were read from where the thumb stands.
    for (const SliderGeometry& g : {Red(11), Red(12), Hue()}) {
        int rounded = 0;
        for (int v = g.minimum; v <= g.maximum; ++v) {
            const SkinRect at = At(g, SliderThumbPosition(g, v));
            // Counts the values whose position alone reads back as a different value.
            rounded += SliderReleaseValue(g, at) != v;
            EXPECT_EQ(SliderValueAtRelease(g, at, at, v), v) << v;
        }
        // Proves each geometry really rounds, so the kept-value check above is not trivially met.
        EXPECT_GT(rounded, 0);
    }
}

TEST(SkinSliderRelease, AThumbThatMovedTakesItsFinalPosition) {
    const auto g = Red(11);
    const SkinRect start = At(g, SliderThumbPosition(g, 100));
    for (int dx : {-1, 1, -500, 500}) {
        // One-pixel steps each way, and steps clamped at both ends.
        const SkinRect end = At(g, {start.left + SliderLimitDelta(g, start, dx), start.top});
        EXPECT_EQ(SliderValueAtRelease(g, start, end, 100), SliderReleaseValue(g, end)) << dx;
    }
    // Dragged away and back to where it started: nothing moved.
    EXPECT_EQ(SliderValueAtRelease(g, start, start, 100), 100);
    const auto h = Hue();
    const SkinRect top = At(h, SliderThumbPosition(h, 700));
    // Three pixels down on the vertical slider counts as moved.
    const SkinRect lower = At(h, {top.left, top.top + 3});
    EXPECT_EQ(SliderValueAtRelease(h, top, lower, 700), SliderReleaseValue(h, lower));
}

TEST(SkinTrackMouse, HorizontalFormulaTurnedRound) {
    const auto g = Red(12);
    const SkinRect track{407, 145, 639, 156};
    // The track spans 407..639: its left edge gives the maximum and its right edge the minimum.
    EXPECT_EQ(TrackMouseValue(g, track, 407), 255);
    EXPECT_EQ(TrackMouseValue(g, track, 639), 0);
    EXPECT_EQ(TrackMouseValue(g, track, 2000), 0);
    // -50 scales to 255 * -457 / 232 = -502, which Limit raises to 0 and the flip turns into 255.
    EXPECT_EQ(TrackMouseValue(g, track, -50), 255);
}

} // namespace
