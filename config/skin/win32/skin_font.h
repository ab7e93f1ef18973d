// The skin's text face and the fonts drawn in it: captions, labels, the edits of
// skinned windows and the popup menus, all at the art's scale.
#pragma once

#include "base/win32/handles.h"

#include <windows.h>

// The face every caption, label and menu is drawn in unless a window names another:
// a proportional sans-serif that Windows has and Wine maps to Liberation Sans.
constexpr wchar_t kSkinFontFace[] = L"Segoe UI";

// Height and width in the art's pixels; variable pitch, so a face the system
// lacks is replaced by a proportional one.
UniqueFont CreateSkinFont(int height, int width, int weight, const wchar_t* face = kSkinFontFace);

// The font of every popup menu (CExMenu): 14 pixels, normal weight.
UniqueFont CreateMenuFont();
