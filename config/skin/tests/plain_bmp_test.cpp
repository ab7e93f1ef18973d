// Skin pictures read straight from 24-bit BMP files: the layout the headers give, and
// a refusal (left to the system decoder) for every file whose rows do not all lie
// inside it or that is not a plain 24-bit picture.
#include "config/skin/plain_bmp.h"
#include "config/skin/tests/bmp_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using bmp_file::Pattern;

// The colours of the picture as the reader gives them, row by row from the top.
std::vector<uint32_t> ColoursOf(const std::vector<uint8_t>& file, const PlainBmp& bmp) {
    // Each row is read at RowAt(y), so a bottom-up file comes out top row first and compares
    // directly with PatternColours.
    std::vector<uint32_t> out(static_cast<size_t>(bmp.width) * bmp.height);
    for (int y = 0; y < bmp.height; ++y)
        PlainBmpRowToPixels32(file.data() + bmp.RowAt(y), bmp.width,
                              &out[static_cast<size_t>(y) * bmp.width]);
    return out;
}

// The expected colours in the same top-down, row-major order.
std::vector<uint32_t> PatternColours(int width, int height) {
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(Pattern(x, y));
    return out;
}

TEST(PlainBmp, ReadsEveryRowOfBothOrdersWithItsPadding) {
    // Stride is width * 3 rounded up to four: width 4 gives exactly 12 with no padding, and width
    // 7 gives 21 padded to 24.
    const struct {
        int width;
        size_t stride;
    } widths[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {7, 24}};
    for (const auto& w : widths) {
        // Both row orders, since RowAt counts from opposite ends for each.
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE("width " + std::to_string(w.width) + (topDown ? " top-down" : " bottom-up"));
            // Three rows, so the first and last row offsets differ by two strides.
            const auto file = bmp_file::Make(w.width, 3, topDown, Pattern);
            PlainBmp bmp;
            ASSERT_TRUE(ReadPlainBmp(file.data(), file.size(), bmp));
            EXPECT_EQ(bmp.width, w.width);
            EXPECT_EQ(bmp.height, 3);
            EXPECT_EQ(bmp.topDown, topDown);
            EXPECT_EQ(bmp.pixelsAt, 54u);
            EXPECT_EQ(bmp.stride, w.stride);
            // A bottom-up file stores the top row last, two strides after the headers.
            EXPECT_EQ(bmp.RowAt(0), topDown ? 54u : 54u + 2 * w.stride);
            EXPECT_EQ(bmp.RowAt(2), topDown ? 54u + 2 * w.stride : 54u);
            EXPECT_EQ(ColoursOf(file, bmp), PatternColours(w.width, 3));
        }
    }
}

// The header's pixel offset, not the end of the 54 header bytes, decides where rows start; bytes
// after the last row are allowed.
TEST(PlainBmp, PixelsMayStartLaterAndTheFileGoOn) {
    auto file = bmp_file::Make(3, 2, false, Pattern);
    // Shifts the pixels 10 bytes later; the header is then pointed at 64 to match.
    file.insert(file.begin() + 54, 10, 0xEE); // a gap, as a colour table would leave
    bmp_file::Put32(file, bmp_file::kPixelsAt, 64);
    // Extra bytes at the end must not cause a refusal.
    file.insert(file.end(), 7, 0xEE);
    PlainBmp bmp;
    ASSERT_TRUE(ReadPlainBmp(file.data(), file.size(), bmp));
    EXPECT_EQ(bmp.pixelsAt, 64u);
    EXPECT_EQ(ColoursOf(file, bmp), PatternColours(3, 2));
}

// The 32768 limit is inclusive for the width and for both signs of the height.
TEST(PlainBmp, LargestSizesAreTaken) {
    for (const auto& [width, height] : {std::pair{32768, 1}, std::pair{1, 32768}, std::pair{1, -32768}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // A negative height is built as a top-down file of the same number of rows.
        auto file = bmp_file::Make(width, height < 0 ? -height : height, height < 0, Pattern);
        PlainBmp bmp;
        ASSERT_TRUE(ReadPlainBmp(file.data(), file.size(), bmp));
        EXPECT_EQ(bmp.width, width);
        EXPECT_EQ(bmp.height, height < 0 ? -height : height);
        // Dropping one byte leaves the final row one byte past the end, so the same headers must
        // now be refused.
        file.pop_back();
        EXPECT_FALSE(ReadPlainBmp(file.data(), file.size(), bmp)) << "one byte short";
    }
}

// Takes the file by value, so each case edits its own copy of the good file.
std::vector<uint8_t> With32(std::vector<uint8_t> file, size_t at, uint32_t value) {
    bmp_file::Put32(file, at, value);
    return file;
}

std::vector<uint8_t> With16(std::vector<uint8_t> file, size_t at, uint16_t value) {
    bmp_file::Put16(file, at, value);
    return file;
}

TEST(PlainBmp, RefusesFilesItCannotTakeWhole) {
    const auto good = bmp_file::Make(5, 3, false, Pattern); // 54 + 3 rows of 16 bytes
    auto notBmp = good;
    notBmp[1] = 'A';
    // Each case changes one field or cuts the file. A width of 6 needs 20-byte rows, 60 bytes for
    // three rows, more than the 48 after the headers. A pixel offset of 55 leaves 47 bytes for 48.
    // An offset of 53 falls inside the headers.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"headers cut short", std::vector<uint8_t>(good.begin(), good.begin() + 53)},
        {"headers only", std::vector<uint8_t>(good.begin(), good.begin() + 54)},
        {"the last row's padding cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"a row missing", std::vector<uint8_t>(good.begin(), good.end() - 16)},
        {"no BM signature", notBmp},
        {"width 0", With32(good, bmp_file::kWidth, 0)},
        {"negative width", With32(good, bmp_file::kWidth, static_cast<uint32_t>(-5))},
        {"width INT_MIN", With32(good, bmp_file::kWidth, 0x80000000u)},
        {"width INT_MAX", With32(good, bmp_file::kWidth, 0x7FFFFFFFu)},
        {"width 32769", With32(good, bmp_file::kWidth, 32769)},
        {"a wider row than the file holds", With32(good, bmp_file::kWidth, 6)},
        {"height 0", With32(good, bmp_file::kHeight, 0)},
        {"height INT_MIN", With32(good, bmp_file::kHeight, 0x80000000u)},
        {"height INT_MAX", With32(good, bmp_file::kHeight, 0x7FFFFFFFu)},
        {"height 32769", With32(good, bmp_file::kHeight, 32769)},
        {"height -32769", With32(good, bmp_file::kHeight, static_cast<uint32_t>(-32769))},
        {"more rows than the file holds", With32(good, bmp_file::kHeight, 4)},
        {"more top-down rows than the file holds",
         With32(good, bmp_file::kHeight, static_cast<uint32_t>(-4))},
        {"1 bit", With16(good, bmp_file::kBitCount, 1)},
        {"8 bits with a palette", With16(good, bmp_file::kBitCount, 8)},
        {"16 bits", With16(good, bmp_file::kBitCount, 16)},
        {"32 bits", With16(good, bmp_file::kBitCount, 32)},
        {"run-length compressed", With32(good, bmp_file::kCompression, 1)},
        {"bit fields", With32(good, bmp_file::kCompression, 3)},
        {"JPEG inside", With32(good, bmp_file::kCompression, 4)},
        {"a core header (12 bytes)", With32(good, bmp_file::kInfoSize, 12)},
        {"a V4 header", With32(good, bmp_file::kInfoSize, 108)},
        {"a V5 header (alpha, colour space)", With32(good, bmp_file::kInfoSize, 124)},
        {"two planes", With16(good, bmp_file::kPlanes, 2)},
        {"pixels said to start past the end",
         With32(good, bmp_file::kPixelsAt, static_cast<uint32_t>(good.size() + 1))},
        {"pixels said to start a byte too late", With32(good, bmp_file::kPixelsAt, 54 + 1)},
        {"pixels said to start at 4 GB", With32(good, bmp_file::kPixelsAt, 0xFFFFFFFFu)},
        {"pixels said to start inside the headers", With32(good, bmp_file::kPixelsAt, 53)},
        {"pixels said to start at 0", With32(good, bmp_file::kPixelsAt, 0)},
    };
    for (const auto& c : cases) {
        PlainBmp bmp;
        // A sentinel: a refused file must leave the output unchanged, and width 77 shows whether
        // it was.
        bmp.width = 77;
        EXPECT_FALSE(ReadPlainBmp(c.bytes.data(), c.bytes.size(), bmp)) << c.what;
        EXPECT_EQ(bmp.width, 77) << c.what << ": the layout was changed";
    }
    PlainBmp bmp;
    // A null pointer is refused whatever length comes with it, so no header byte is read.
    EXPECT_FALSE(ReadPlainBmp(nullptr, 0, bmp));
    EXPECT_FALSE(ReadPlainBmp(nullptr, 100, bmp));
}

} // namespace
