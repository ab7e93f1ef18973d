/*
 * Checks the headers of an in-memory BMP and, for an uncompressed 24-bit picture whose rows all
 * fit in the buffer, fills a PlainBmp with its size, row order, pixel offset and padded stride.
 * Callers then take each row at RowAt and widen it with PlainBmpRowToPixels32.
 */
#include "config/skin/plain_bmp.h"

namespace {

// Little-endian reads, the byte order of every BMP header field.
uint32_t U32(const uint8_t* at) {
    return at[0] | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

uint16_t U16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

int32_t I32(const uint8_t* at) { return static_cast<int32_t>(U32(at)); }

} // namespace

bool ReadPlainBmp(const uint8_t* data, size_t length, PlainBmp& out) {
    // All 54 header bytes must be present first, so every fixed-offset read below stays inside the
    // buffer.
    if (!data || length < kPlainBmpHeaders || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint8_t* info = data + 14;
    const uint32_t pixelsAt = U32(data + 10);
    const uint32_t infoSize = U32(info);
    const int32_t width = I32(info + 4);
    const int32_t height = I32(info + 8);
    const uint16_t planes = U16(info + 12);
    const uint16_t bitCount = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    // Larger headers (V4, V5) carry masks, alpha and colour spaces: the system's.
    if (infoSize != 40 || planes != 1 || bitCount != 24 || compression != 0)
        return false;
    // The range also excludes INT_MIN, so negating a top-down height cannot overflow.
    if (width <= 0 || width > kPlainBmpMostPixels || height == 0 || height < -kPlainBmpMostPixels ||
        height > kPlainBmpMostPixels)
        return false;
    PlainBmp bmp;
    bmp.width = width;
    bmp.topDown = height < 0;
    bmp.height = bmp.topDown ? -height : height;
    bmp.pixelsAt = pixelsAt;
    // Three bytes per pixel rounded up to a multiple of four: width 5 gives 15, then (15 + 3) / 4
    // * 4 = 16.
    bmp.stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // At most 98,304 bytes times 32,768 rows: no overflow in size_t.
    if (pixelsAt < kPlainBmpHeaders || pixelsAt > length ||
        bmp.stride * static_cast<size_t>(bmp.height) > length - pixelsAt)
        return false;
    // out is written only here, so every refusal leaves it untouched.
    out = bmp;
    return true;
}

void PlainBmpRowToPixels32(const uint8_t* row, int width, uint32_t* pixels) {
    // For a file ReadPlainBmp accepted, RowAt(y) + width * 3 never passes the length, so rows
    // taken that way are readable in full.
    for (int x = 0; x < width; ++x, row += 3)
        pixels[x] = row[0] | static_cast<uint32_t>(row[1]) << 8 | static_cast<uint32_t>(row[2]) << 16;
}
