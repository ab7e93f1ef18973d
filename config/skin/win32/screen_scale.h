// The scale this process draws its skin at, chosen once from the screen's DPI
// (the programs are DPI aware for the whole system): the art of that scale and
// every length a window places itself, scaled alike.
#pragma once

#include <windows.h>

#include <string>

// 100, 150 or 200; 100 when the Skins folder has no art of the screen's scale.
int SkinPercent();
// ProgramFolder() + "Skins\" for 100 %, "Skins\150\" or "Skins\200\" otherwise.
const std::wstring& SkinFolder();

int Scaled(int value);
RECT Scaled(const RECT& r);
// A point on the scaled art back in the art's own (100 %) coordinates.
int Unscaled(int value);
