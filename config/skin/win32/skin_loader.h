// Skin files, pictures, regions and texts: the pieces every skinned window is built from.
#pragma once

#include "config/skin/button_pos.h"
#include "base/win32/handles.h"
#include "base/win32/program_folder.h"
#include "config/skin/window_texts.h"
#include "settings/ini_accessor.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Decodes a BMP, JPEG or GIF file into target: an uncompressed 24-bit BMP (what the
// skin art is) directly, anything else with the system picture decoder. A missing or
// undecodable file leaves an empty bitmap of size 0 x 0.
void LoadSkinPicture(const std::wstring& path, UniqueBitmap& target, SIZE& size);
// The same through the system picture decoder alone; only the tests compare the two.
void LoadSkinPictureWithSystemDecoder(const std::wstring& path, UniqueBitmap& target, SIZE& size);
// An uncompressed 24-bit BMP file held in memory as a 32-bit DIB section; null for any
// other content, and for a file shorter than its headers say.
HBITMAP DecodePlainBmp(const uint8_t* data, size_t length);

// The window shape: every pixel of the mask that is not pure white. None for an empty mask.
HRGN CreateRegionFromMask(HBITMAP mask);
// The same region in one ExtCreateRegion call; only the tests compare the two.
HRGN CreateRegionFromMaskInOnePiece(HBITMAP mask);

// Copies rectangle (left, top)-(right, bottom) of source into a new bitmap
// compatible with dc. Nothing happens when source is empty.
void CutSkinPiece(HDC dc, UniqueBitmap& target, HBITMAP source, int left, int top, int right, int bottom);

// "BUTTONPOS" entry key of a skin file; a missing entry is the empty rectangle at (0, 0).
ButtonPos ReadButtonPos(CIniAccessor& skin, int key);

// The four state pictures of a window, decoded once and shared: the window paints
// its background from Normal, and every control draws its rectangle of them.
struct SkinStatePictures {
    UniqueBitmap normal, over, down, disabled;
};
using SharedSkinPictures = std::shared_ptr<const SkinStatePictures>;

// The five pictures of a window, as its skin file names them.
struct SkinPictures {
    UniqueBitmap mask;
    std::shared_ptr<SkinStatePictures> states = std::make_shared<SkinStatePictures>();
    SIZE size{0, 0}; // of Normal, the window's size
};
// disabledKey is "Disabled", or "Disable" for the main window. A picture named
// twice is decoded once.
void LoadSkinPictures(CIniAccessor& skin, const wchar_t* disabledKey, SkinPictures& out);

// The pixels of a bitmap as a 32-bit bottom-up DIB copy.
struct Dib32 {
    std::vector<uint8_t> bits;
    int width = 0;
    int height = 0;
};
bool CopyToDib32(HBITMAP bitmap, Dib32& out);

RECT ToRect(const SkinRect& r);
