// Test support: BMP files in memory as the skin art's writer makes them (a 14-byte file
// header, a 40-byte BITMAPINFOHEADER, 24 bits per pixel, rows padded to four bytes),
// and the header fields a hostile file changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bmp_file {

// Offsets of the fields in the file.
constexpr size_t kPixelsAt = 10;
constexpr size_t kInfoSize = 14;
constexpr size_t kWidth = 18;
constexpr size_t kHeight = 22;
constexpr size_t kPlanes = 26;
constexpr size_t kBitCount = 28;
constexpr size_t kCompression = 30;

inline void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void Put16(std::vector<uint8_t>& file, size_t at, uint16_t value) {
    file[at] = static_cast<uint8_t>(value);
    file[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Width x height pixels with pixel (x, y) = colour(x, y) as 0x00RRGGBB; rows bottom-up
// unless topDown.
inline std::vector<uint8_t> Make(int width, int height, bool topDown,
                                 const std::function<uint32_t(int, int)>& colour) {
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> file(54 + stride * static_cast<size_t>(height), 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    Put32(file, kPixelsAt, 54);
    Put32(file, kInfoSize, 40);
    Put32(file, kWidth, static_cast<uint32_t>(width));
    Put32(file, kHeight, static_cast<uint32_t>(topDown ? -height : height));
    Put16(file, kPlanes, 1);
    Put16(file, kBitCount, 24);
    Put32(file, kCompression, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = file.data() + 54 + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            row[x * 3] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    return file;
}

// A colour for every pixel, different in each.
inline uint32_t Pattern(int x, int y) {
    return (0x00102030u + static_cast<uint32_t>(x) * 0x0B0701u + static_cast<uint32_t>(y) * 0x050D03u) &
           0x00FFFFFFu;
}

} // namespace bmp_file
