// Skin pictures from a folder anyone can write to: the direct BMP reader takes exactly
// the uncompressed 24-bit files (40-byte header, one plane, 1..32768 pixels each way)
// whose every row, padding included, lies inside the file, and every pixel it then
// gives is read from inside the file, in the right row and order.
//
// Input: the file's bytes.
#include "config/skin/plain_bmp.h"
#include "settings/fuzz/fuzz_support.h"

#include <cstdint>
#include <vector>

namespace {

// Little-endian fields, read independently of the reader.
uint64_t Field(const uint8_t* data, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | data[at + static_cast<size_t>(i)];
    }
    return v;
}

int64_t Signed32(uint64_t v) {
    return v >= 0x80000000u ? static_cast<int64_t>(v) - 0x100000000 : static_cast<int64_t>(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TallyInput(data, size);
    PlainBmp bmp;
    const bool accepted = ReadPlainBmp(data, size, bmp);

    bool plain = size >= 54 && data[0] == 'B' && data[1] == 'M';
    int64_t width = 0, height = 0, rows = 0;
    uint64_t pixelsAt = 0, stride = 0;
    if (plain) {
        pixelsAt = Field(data, 10, 4);
        width = Signed32(Field(data, 18, 4));
        height = Signed32(Field(data, 22, 4));
        rows = height < 0 ? -height : height;
        stride = (static_cast<uint64_t>(width < 0 ? 0 : width) * 24 + 31) / 32 * 4;
        plain = Field(data, 14, 4) == 40 && Field(data, 26, 2) == 1 && Field(data, 28, 2) == 24 &&
                Field(data, 30, 4) == 0 && width >= 1 && width <= 32768 && rows >= 1 && rows <= 32768;
    }
    const bool rowsInside =
        plain && pixelsAt >= 54 && pixelsAt + stride * static_cast<uint64_t>(rows) <= size;
    FuzzCheck(accepted == rowsInside, accepted ? "a file whose rows leave it was taken"
                                               : "a plain file whose rows are all inside was refused");
    if (!accepted) {
        return 0;
    }
    FuzzCheck(bmp.width == width && bmp.height == rows && bmp.topDown == (height < 0) &&
                  bmp.pixelsAt == pixelsAt && bmp.stride == stride,
              "the layout differs from the headers");
    std::vector<uint32_t> row(static_cast<size_t>(bmp.width));
    for (int y = 0; y < bmp.height; ++y) {
        const size_t at = bmp.RowAt(y);
        const uint64_t fileRow =
            bmp.topDown ? static_cast<uint64_t>(y) : static_cast<uint64_t>(bmp.height - 1 - y);
        FuzzCheck(at == pixelsAt + stride * fileRow, "an image row is read from the wrong file row");
        FuzzCheck(at >= 54 && at + static_cast<size_t>(bmp.width) * 3 <= size, "a row leaves the file");
        PlainBmpRowToPixels32(data + at, bmp.width, row.data());
        for (int x = 0; x < bmp.width; ++x) {
            const uint8_t* p = data + at + static_cast<size_t>(x) * 3;
            FuzzCheck(row[static_cast<size_t>(x)] ==
                          (p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16),
                      "a pixel is not the file's");
        }
    }
    return 0;
}
