/*
 * Maps slider values to thumb positions and back for a slider whose maximum sits at the left or
 * top of its travel. A set value is filtered and placed, and each drag step is bounded to the
 * travel. The thumb rectangle or mouse point is then turned back into a value. The release keeps
 * the pressed value unless the thumb moved. Each position-to-value path divides through Scale and
 * clamps through Limit, so an empty range or a thumb wider than its travel gives an end value
 * rather than a division by zero.
 */
#include "config/skin/slider_math.h"

#include <algorithm>
#include <cstdint>

namespace {

int Limit(const SliderGeometry& g, int64_t v) {
    // Clamping to max(minimum, maximum) keeps std::clamp's low <= high requirement even when
    // maximum is below minimum.
    return static_cast<int>(std::clamp<int64_t>(v, g.minimum, std::max(g.minimum, g.maximum)));
}

// Widened to 64 bits so maximum - minimum cannot overflow int.
int64_t Span(const SliderGeometry& g) { return static_cast<int64_t>(g.maximum) - g.minimum; }

// (a * b) / c, or 0 when the divisor is not positive: a degenerate travel or range
// must not divide by zero or throw the thumb outside its track.
int64_t Scale(int64_t a, int64_t b, int64_t c) { return c > 0 ? a * b / c : 0; }

} // namespace

int SliderAcceptedValue(const SliderGeometry& g, int value) {
    const auto v = static_cast<unsigned>(value);
    if (v < static_cast<unsigned>(g.minimum) || v > static_cast<unsigned>(g.maximum))
        return g.minimum;
    return value;
}

SkinPoint SliderThumbPosition(const SliderGeometry& g, int value) {
    const int v = SliderAcceptedValue(g, value);
    const int64_t fromMax = static_cast<int64_t>(g.maximum) - v;
    if (g.horizontal) {
        const int64_t room = std::max<int64_t>(0, g.travel.Width() - static_cast<int64_t>(g.thumbWidth));
        // Red example: room 232 - 12 = 220, and value 128 is 127 below the maximum, so x = 220 *
        // 127 / 255 = 109.
        return {static_cast<int>(Scale(room, fromMax, Span(g)) + g.travel.left), g.travel.top};
    }
    const int64_t room = std::max<int64_t>(0, g.travel.Height() - static_cast<int64_t>(g.thumbHeight));
    return {g.travel.left, static_cast<int>(Scale(room, fromMax, Span(g)) + g.travel.top)};
}

int SliderLimitDelta(const SliderGeometry& g, const SkinRect& thumb, int delta) {
    // Clamping to high before low lets low win when the two cross.
    const int low = g.horizontal ? g.travel.left - thumb.left : g.travel.top - thumb.top;
    const int high = g.horizontal ? g.travel.right - thumb.right : g.travel.bottom - thumb.bottom;
    if (delta > high)
        delta = high;
    if (delta < low)
        delta = low;
    return delta;
}

int SliderDragValue(const SliderGeometry& g, const SkinRect& thumb) {
    // Counts from the left or from the bottom, so a horizontal thumb at the left end reports the
    // minimum; TrackRelayValue turns it round.
    if (g.horizontal)
        return Limit(g, g.minimum + Scale(Span(g), thumb.left - g.travel.left,
                                          static_cast<int64_t>(g.travel.Width()) - g.thumbWidth));
    return Limit(g, g.minimum + Scale(Span(g), g.travel.bottom - thumb.bottom,
                                      static_cast<int64_t>(g.travel.Height()) - g.thumbHeight));
}

int SliderReleaseValue(const SliderGeometry& g, const SkinRect& thumb) {
    int64_t e;
    if (g.horizontal)
        e = g.minimum +
            Scale(Span(g), thumb.left - g.travel.left, static_cast<int64_t>(g.travel.Width()) - g.thumbWidth);
    else
        e = g.minimum +
            Scale(thumb.top - g.travel.top, Span(g), static_cast<int64_t>(g.travel.Height()) - g.thumbHeight);
    // Reflecting through maximum + minimum puts the maximum at the left or top. A Red thumb 220
    // pixels in gives e = 255 * 220 / 220 = 255 and returns 0.
    return g.maximum + g.minimum - Limit(g, e);
}

int SliderValueAtRelease(const SliderGeometry& g, const SkinRect& atPress, const SkinRect& atRelease,
                         int valueAtPress) {
    // Only the top-left corner is compared, so a thumb dragged away and back counts as not moved.
    if (atPress.left == atRelease.left && atPress.top == atRelease.top)
        return valueAtPress;
    return SliderReleaseValue(g, atRelease);
}

int TrackRelayValue(const SliderGeometry& g, int value) {
    const int v = Limit(g, value);
    // Horizontal drag values are turned round; vertical ones are only offset by the minimum.
    return g.horizontal ? g.maximum + g.minimum - v : v + g.minimum;
}

int TrackMouseValue(const SliderGeometry& g, const SkinRect& trackRect, int x) {
    // Divides by the full track width, not the travel less the thumb. A point left of the track
    // gives a negative value that Limit raises to the minimum before the flip.
    const int v =
        Limit(g, g.minimum + Scale(Span(g), static_cast<int64_t>(x) - trackRect.left, trackRect.Width()));
    return g.minimum + g.maximum - v;
}
