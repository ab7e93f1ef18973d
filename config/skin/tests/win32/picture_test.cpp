// Skin pictures read directly from uncompressed 24-bit BMP files give the pixels
// the system picture decoder gives; every other file goes to that decoder.
#include "config/skin/tests/bmp_file.h"
#include "config/skin/win32/skin_loader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using bmp_file::Pattern;

// Writes the bytes to a file of this name in the temporary folder, replacing any earlier one, and
// returns its path; the caller deletes it.
std::wstring TempFile(const wchar_t* name, const std::vector<uint8_t>& bytes) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + name;
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Colour of pixel (x, y), counted from the top, as 0x00RRGGBB.
uint32_t PixelAt(const Dib32& dib, int x, int y) {
    // The bits hold rows bottom-up with four bytes per pixel, so row y from the top is stored row
    // height - 1 - y: in a 5 by 3 picture, y = 0 reads stored row 2.
    const uint8_t* p = &dib.bits[(static_cast<size_t>(dib.height - 1 - y) * dib.width + x) * 4];
    // Blue, green, red byte order; the fourth byte is left out, so only colour counts.
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

// ASSERT stops at the first differing pixel and names it, instead of reporting every pixel of a
// mismatched picture.
void ExpectSamePixels(HBITMAP a, HBITMAP b) {
    Dib32 da, db;
    ASSERT_TRUE(CopyToDib32(a, da));
    ASSERT_TRUE(CopyToDib32(b, db));
    ASSERT_EQ(da.width, db.width);
    ASSERT_EQ(da.height, db.height);
    for (int y = 0; y < da.height; ++y)
        for (int x = 0; x < da.width; ++x)
            ASSERT_EQ(PixelAt(da, x, y), PixelAt(db, x, y)) << "pixel " << x << "," << y;
}

TEST(SkinPicture, PlainBmpGivesTheSystemDecodersPixels) {
    // Width 5: three bytes of padding per row.
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        // The same picture is decoded three ways, straight from memory, by the system decoder from
        // a file and by LoadSkinPicture from a file, and all three must agree.
        const auto bytes = bmp_file::Make(5, 3, topDown, Pattern);
        UniqueBitmap direct(DecodePlainBmp(bytes.data(), bytes.size()));
        ASSERT_TRUE(direct);
        const std::wstring path = TempFile(L"skin-picture-test.bmp", bytes);
        UniqueBitmap system, loaded;
        SIZE systemSize{}, loadedSize{};
        LoadSkinPictureWithSystemDecoder(path, system, systemSize);
        LoadSkinPicture(path, loaded, loadedSize);
        // The file is deleted before the asserts, so a failure does not leave it behind.
        DeleteFileW(path.c_str());
        ASSERT_TRUE(system);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loadedSize.cx, 5);
        EXPECT_EQ(loadedSize.cy, 3);
        EXPECT_EQ(systemSize.cx, 5);
        ExpectSamePixels(direct.get(), system.get());
        ExpectSamePixels(loaded.get(), system.get());
        Dib32 dib;
        ASSERT_TRUE(CopyToDib32(direct.get(), dib));
        // Checking two opposite corners against Pattern ties the result to the pixels the file was
        // made from, not only to the other decoders.
        EXPECT_EQ(PixelAt(dib, 0, 0), Pattern(0, 0));
        EXPECT_EQ(PixelAt(dib, 4, 2), Pattern(4, 2));
    }
}

TEST(SkinPicture, AnythingButAPlainBmpIsLeftToTheSystemDecoder) {
    const auto good = bmp_file::Make(4, 2, false, Pattern);
    // Takes the bytes by value, so each case changes its own copy of good; the info header starts
    // at byte 14, right after the 14-byte file header.
    auto header = [](std::vector<uint8_t> bytes, const std::function<void(BITMAPINFOHEADER&)>& change) {
        BITMAPINFOHEADER h;
        std::memcpy(&h, bytes.data() + 14, sizeof h);
        change(h);
        std::memcpy(bytes.data() + 14, &h, sizeof h);
        return bytes;
    };
    std::vector<uint8_t> farOffset = good;
    // One past the file's size, written into the file header's pixel-offset field at byte 10.
    const uint32_t beyond = static_cast<uint32_t>(good.size() + 1);
    std::memcpy(farOffset.data() + 10, &beyond, 4);
    std::vector<uint8_t> notBmp = good;
    // Only the first byte of the signature is changed.
    notBmp[0] = 'X';
    // Each case breaks one thing in an otherwise good 4 by 2 picture: "headers cut short" keeps 40
    // bytes, fewer than the 54 that the two headers need, and "rows beyond the file" claims 3 rows
    // where the pixels of only 2 follow.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"pixels cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"headers cut short", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"no BM signature", notBmp},
        {"pixels said to start past the end", farOffset},
        {"8 bits with a palette", header(good, [](BITMAPINFOHEADER& h) { h.biBitCount = 8; })},
        {"32 bits", header(good, [](BITMAPINFOHEADER& h) { h.biBitCount = 32; })},
        {"run-length compressed", header(good, [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; })},
        {"bit fields", header(good, [](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; })},
        {"a larger header (alpha, colour space)", header(good, [](BITMAPINFOHEADER& h) { h.biSize = 124; })},
        {"width 0", header(good, [](BITMAPINFOHEADER& h) { h.biWidth = 0; })},
        {"negative width", header(good, [](BITMAPINFOHEADER& h) { h.biWidth = -4; })},
        {"height 0", header(good, [](BITMAPINFOHEADER& h) { h.biHeight = 0; })},
        {"height INT_MIN", header(good, [](BITMAPINFOHEADER& h) { h.biHeight = INT_MIN; })},
        {"two planes", header(good, [](BITMAPINFOHEADER& h) { h.biPlanes = 2; })},
        {"rows beyond the file", header(good, [](BITMAPINFOHEADER& h) { h.biHeight = 3; })},
    };
    // Every case must be refused with a null handle instead of being read as far as the bytes go.
    for (const auto& c : cases) {
        UniqueBitmap bmp(DecodePlainBmp(c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE(bmp) << c.what;
    }
    // A null pointer with size zero must also be refused instead of read.
    EXPECT_EQ(DecodePlainBmp(nullptr, 0), nullptr);
}

// The GIF goes only through LoadSkinPicture, so this checks that a file the direct reader refuses
// still reaches a decoder that reads it.
TEST(SkinPicture, OtherFormatsStillDecode) {
    // One red pixel as GIF.
    const std::vector<uint8_t> gif = {0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                      0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                      0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    const std::wstring path = TempFile(L"skin-picture-test.gif", gif);
    UniqueBitmap bmp;
    SIZE size{};
    LoadSkinPicture(path, bmp, size);
    DeleteFileW(path.c_str());
    ASSERT_TRUE(bmp);
    EXPECT_EQ(size.cx, 1);
    EXPECT_EQ(size.cy, 1);
    Dib32 dib;
    ASSERT_TRUE(CopyToDib32(bmp.get(), dib));
    // 0xFF0000 is pure red in PixelAt's 0x00RRGGBB order.
    EXPECT_EQ(PixelAt(dib, 0, 0), 0xFF0000u);
}

} // namespace
