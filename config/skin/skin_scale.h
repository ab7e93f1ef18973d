// The screen scale of the skin: its art is drawn at 100, 150 and 200 % of 96 DPI,
// and every length the windows place themselves (labels, fonts, the pages, edits)
// is scaled by the same factor as the art they sit on.
#pragma once

#include "config/skin/skin_geometry.h"

// The art's scales, in percent.
constexpr int kSkinScales[] = {100, 150, 200};

// The art nearest to a screen of dpi dots per inch (96 = 100 %); ties go to the larger.
int ChooseSkinPercent(int dpi);

// value x percent / 100, rounded half away from zero (the art generator's rounding).
int ScaleBy(int value, int percent);
// A rectangle scaled edge by edge, so neighbouring rectangles stay neighbours.
SkinRect ScaleRect(const SkinRect& r, int percent);
// A point of the scaled art back in the art's own (100 %) coordinates.
int UnscaleBy(int value, int percent);
