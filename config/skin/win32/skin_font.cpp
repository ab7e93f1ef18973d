/*
 * Builds the skin's fonts with CreateFontW, passing the given art-pixel sizes through Scaled so
 * text grows with the chosen skin percent; the caller owns each new font through UniqueFont.
 */
#include "config/skin/win32/skin_font.h"

#include "config/skin/win32/screen_scale.h"

UniqueFont CreateSkinFont(int height, int width, int weight, const wchar_t* face) {
    return UniqueFont(CreateFontW(Scaled(height), Scaled(width), 0, 0, weight, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                  FF_SWISS | VARIABLE_PITCH, face));
}

UniqueFont CreateMenuFont() {
    return UniqueFont(CreateFontW(Scaled(14), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  FF_SWISS | VARIABLE_PITCH, kSkinFontFace));
}
