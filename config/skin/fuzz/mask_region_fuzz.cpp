// Window shapes from mask pictures anyone can replace: over any pixels, of any size
// and row layout, the runs stay inside the picture, are maximal, cover exactly the
// pixels that are not pure white (for the thumb: not the key colour), and the
// batches handed to the system hold every run once with the right bounds.
//
// Input: two bytes of width and one of height (each plus 1), one byte of extra row
// padding in pixels and of layout (bit 0: bottom-up), two bytes of batch size
// (plus 1), then the pixels (blue, green, red, unused); missing pixels are black.
#include "config/skin/mask_region.h"
#include "settings/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

template <typename Inside>
void CheckRuns(const PixelView32& view, const std::vector<SkinRect>& runs, Inside inside) {
    size_t covered = 0;
    int lastY = -1, lastRight = -1;
    for (const SkinRect& r : runs) {
        FuzzCheck(r.top >= 0 && r.top < view.height && r.bottom == r.top + 1, "a run leaves the rows");
        FuzzCheck(r.left >= 0 && r.left < r.right && r.right <= view.width, "a run leaves the row");
        FuzzCheck(r.top > lastY || (r.top == lastY && r.left > lastRight), "runs out of order or touching");
        FuzzCheck(r.left == 0 || !inside(view.Pixel(r.left - 1, r.top)), "a run does not start at its edge");
        FuzzCheck(r.right == view.width || !inside(view.Pixel(r.right, r.top)),
                  "a run does not end at its edge");
        for (int x = r.left; x < r.right; ++x) {
            FuzzCheck(inside(view.Pixel(x, r.top)), "a run covers an outside pixel");
        }
        covered += static_cast<size_t>(r.right - r.left);
        lastY = r.top;
        lastRight = r.right;
    }
    size_t insideCount = 0;
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            insideCount += inside(view.Pixel(x, y)) ? 1 : 0;
        }
    }
    FuzzCheck(covered == insideCount, "the runs miss inside pixels");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TallyInput(data, size);
    if (size < 7) {
        return 0;
    }
    PixelView32 view;
    view.width = 1 + ((data[0] | data[1] << 8) % 512);
    view.height = 1 + data[2] % 256;
    view.stride = static_cast<size_t>(view.width + data[3] % 8) * 4;
    view.bottomUp = (data[4] & 1) != 0;
    const size_t batchSize = 1 + ((data[5] | data[6] << 8) % 2500);
    std::vector<uint8_t> pixels(view.stride * static_cast<size_t>(view.height), 0);
    std::memcpy(pixels.data(), data + 7, std::min(pixels.size(), size - 7));
    view.bits = pixels.data();

    const std::vector<SkinRect> runs = MaskRuns(view);
    CheckRuns(view, runs, [](const uint8_t* p) { return !(p[0] == 255 && p[1] == 255 && p[2] == 255); });

    const std::vector<RegionBatch> batches = BatchRuns(runs, batchSize);
    size_t next = 0;
    for (const RegionBatch& batch : batches) {
        FuzzCheck(!batch.rects.empty() && batch.rects.size() <= batchSize, "a batch is empty or too large");
        SkinRect bounds{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
        for (const SkinRect& r : batch.rects) {
            FuzzCheck(next < runs.size() && r == runs[next], "a batch lost or reordered a run");
            ++next;
            bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                      std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        }
        FuzzCheck(bounds == batch.bounds, "a batch's bounds are wrong");
    }
    FuzzCheck(next == runs.size(), "the batches lost runs");

    const uint8_t* key = view.Pixel(0, 0);
    const uint8_t keyColour[3] = {key[0], key[1], key[2]};
    CheckRuns(view, ThumbRuns(view),
              [&keyColour](const uint8_t* p) { return std::memcmp(p, keyColour, 3) != 0; });
    return 0;
}
