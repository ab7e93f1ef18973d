// Skin pictures stored as uncompressed 24-bit BMP files (what the skin art is) are read
// without the system picture decoder. The files sit in a folder anyone can write to, so
// the headers are checked here, as pure arithmetic: a file is taken only when every row
// its headers describe lies inside it. Everything else (other headers, depths,
// compressions, palettes, masks) is left to the system decoder.
#pragma once

#include <cstddef>
#include <cstdint>

// The headers' sizes: the 14-byte file header, then the 40-byte BITMAPINFOHEADER.
constexpr size_t kPlainBmpHeaders = 14 + 40;
// Larger pictures go to the system decoder.
constexpr int kPlainBmpMostPixels = 32768;

struct PlainBmp {
    int width = 0;        // pixels per row, 1..32768
    int height = 0;       // rows, 1..32768
    bool topDown = false; // the file's first row is the top image row
    size_t pixelsAt = 0;  // where the first row of the file starts
    size_t stride = 0;    // bytes per row in the file: three per pixel, padded to four

    // Where image row y (0 = the top row) starts in the file.
    size_t RowAt(int y) const {
        return pixelsAt + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    }
};

// Reads the headers of a BMP file held in memory. True, with its layout, for an
// uncompressed 24-bit file whose rows all lie inside the length; false for anything
// else, out untouched.
bool ReadPlainBmp(const uint8_t* data, size_t length, PlainBmp& out);

// One row of the file (width pixels of blue, green, red) as 32-bit pixels of a DIB
// section: blue | green << 8 | red << 16, the top byte 0.
void PlainBmpRowToPixels32(const uint8_t* row, int width, uint32_t* pixels);
