/*
 * Picks the art scale nearest a screen's DPI and converts lengths between the art's 100 %
 * coordinates and that scale, rounding as the art is drawn.
 */
#include "config/skin/skin_scale.h"

#include <cstdlib>

int ChooseSkinPercent(int dpi) {
    // With <=, a tie goes to the later, larger scale: 120 DPI gives 125, 25 from both 100 and 150,
    // so 150.
    const int wanted = dpi > 0 ? (dpi * 100 + 48) / 96 : 100; // in percent of 96 DPI
    int best = kSkinScales[0];
    for (int percent : kSkinScales)
        if (std::abs(percent - wanted) <= std::abs(best - wanted))
            best = percent;
    return best;
}

int ScaleBy(int value, int percent) {
    const long long v = static_cast<long long>(value) * percent;
    return static_cast<int>(v >= 0 ? (v + 50) / 100 : -((-v + 50) / 100));
}

SkinRect ScaleRect(const SkinRect& r, int percent) {
    return SkinRect{ScaleBy(r.left, percent), ScaleBy(r.top, percent), ScaleBy(r.right, percent),
                    ScaleBy(r.bottom, percent)};
}

int UnscaleBy(int value, int percent) {
    if (percent <= 0)
        return value;
    // Truncates toward zero: 247 at 150 % gives 164.
    return static_cast<int>(static_cast<long long>(value) * 100 / percent);
}
