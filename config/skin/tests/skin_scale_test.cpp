#include "config/skin/skin_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(SkinScale, TheNearestArtForEachScreen) {
    const struct {
        int dpi, percent;
    } cases[] = {{0, 100},   {72, 100},  {96, 100},  {110, 100}, {120, 150}, {144, 150},
                 {160, 150}, {168, 200}, {192, 200}, {240, 200}, {480, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(ChooseSkinPercent(c.dpi), c.percent) << c.dpi << " dpi";
}

// The art generator scales the same way: a control and the art under it stay in register.
TEST(SkinScale, RoundingAndRectanglesMatchTheArt) {
    EXPECT_EQ(ScaleBy(785, 150), 1178); // 1177.5 rounds up, as the pictures' widths do
    EXPECT_EQ(ScaleBy(267, 150), 401);
    EXPECT_EQ(ScaleBy(-3, 150), -5);
    EXPECT_EQ(ScaleBy(11, 200), 22);
    EXPECT_EQ(ScaleBy(11, 100), 11);
    const SkinRect a{20, 52, 144, 92}, b{152, 52, 276, 92}; // two tabs side by side, 8 px apart
    const SkinRect sa = ScaleRect(a, 150), sb = ScaleRect(b, 150);
    EXPECT_EQ(sa, (SkinRect{30, 78, 216, 138}));
    EXPECT_EQ(sb.left - sa.right, 12);
    EXPECT_EQ(UnscaleBy(ScaleBy(165, 200), 200), 165);
    EXPECT_EQ(UnscaleBy(247, 150), 164); // a pick on the scaled square maps into the art's cells
}

} // namespace
