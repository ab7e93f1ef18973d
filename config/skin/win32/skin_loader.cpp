/*
 * Turns skin files into GDI objects. A picture file is read whole into global memory, decoded by
 * the plain BMP reader or else by the OLE picture decoder, and kept as an owned bitmap with its
 * size. A mask is copied to 32-bit pixels, reduced to rectangle runs and joined into a window
 * region batch by batch. LoadSkinPictures reads five picture names from the skin file's SCREEN
 * section and fills the mask and the shared state pictures, copying a bitmap already loaded rather
 * than decoding the same file twice.
 */
#include "config/skin/win32/skin_loader.h"

#include "config/skin/mask_region.h"
#include "config/skin/plain_bmp.h"
#include "config/skin/win32/screen_scale.h"

#include <ocidl.h>
#include <olectl.h>

#include <memory>

namespace {

// Deleter for unique_ptr holding a COM interface: releases the one reference the pointer owns.
struct ComRelease {
    void operator()(IUnknown* p) const { p->Release(); }
};

// RGNDATA header plus rectangles, as ExtCreateRegion takes it.
HRGN RegionFromBatch(const RegionBatch& batch) {
    // One buffer holds the header with the rectangles right after it; with no rectangles it is the
    // header alone.
    std::vector<uint8_t> buffer(sizeof(RGNDATAHEADER) + batch.rects.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(batch.rects.size());
    data->rdh.nRgnSize = 0;
    data->rdh.rcBound = ToRect(batch.bounds);
    auto* rects = reinterpret_cast<RECT*>(data->Buffer);
    for (size_t i = 0; i < batch.rects.size(); ++i)
        rects[i] = ToRect(batch.rects[i]);
    return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
}

HRGN RegionFromMask(HBITMAP mask, size_t batchSize) {
    Dib32 dib;
    // A null mask, or one that cannot be copied to 32-bit pixels, gives no region at all rather
    // than an empty one.
    if (!mask || !CopyToDib32(mask, dib))
        return nullptr;
    const PixelView32 view{dib.bits.data(), dib.width, dib.height, static_cast<size_t>(dib.width) * 4, true};
    const auto runs = MaskRuns(view);
    // Starts empty and grows by OR-ing each batch, so a mask with no runs returns this empty
    // region.
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    // A batch size of zero means one batch: with 500 runs the batch limit becomes 501, so every
    // run goes into a single ExtCreateRegion call.
    for (const RegionBatch& batch : BatchRuns(runs, batchSize ? batchSize : runs.size() + 1)) {
        UniqueRegion piece(RegionFromBatch(batch));
        // A batch whose region fails is skipped, and the others still join the result.
        if (piece)
            CombineRgn(result, result, piece.get(), RGN_OR);
    }
    return result;
}

} // namespace

RECT ToRect(const SkinRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

namespace {

// The whole file in a moveable global block, as the system decoder's stream wants it.
HGLOBAL ReadPictureFile(const std::wstring& path, size_t& length) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return nullptr;
    LARGE_INTEGER size{};
    // Empty files and files over 64 MiB are refused, which also keeps the size within the DWORD
    // given to ReadFile.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 64 * 1024 * 1024)
        return nullptr;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size.QuadPart));
    if (!memory)
        return nullptr;
    void* bytes = GlobalLock(memory);
    DWORD read = 0;
    const BOOL ok = bytes && ReadFile(file.get(), bytes, static_cast<DWORD>(size.QuadPart), &read, nullptr);
    if (bytes)
        GlobalUnlock(memory);
    // A failed lock or a short read frees the block; length is written only on success, and the
    // caller then owns the block.
    if (!ok || read != size.QuadPart) {
        GlobalFree(memory);
        return nullptr;
    }
    length = static_cast<size_t>(size.QuadPart);
    return memory;
}

// Takes the memory block; the stream frees it.
HBITMAP DecodeWithSystem(HGLOBAL memory, size_t length) {
    IStream* rawStream = nullptr;
    // TRUE makes the stream free the block when it is released; if no stream can be made, the
    // block is freed here instead.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &rawStream))) {
        GlobalFree(memory);
        return nullptr;
    }
    std::unique_ptr<IStream, ComRelease> stream(rawStream);
    IPicture* rawPicture = nullptr;
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(length), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(&rawPicture))) ||
        !rawPicture)
        return nullptr;
    std::unique_ptr<IPicture, ComRelease> picture(rawPicture);
    stream.reset();
    OLE_HANDLE handle = 0;
    SHORT type = 0;
    // Icons, metafiles and any other non-bitmap picture give null.
    if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)))
        return nullptr;
    // The picture object owns its bitmap; keep a copy that outlives it.
    return static_cast<HBITMAP>(
        CopyImage(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0, 0, 0));
}

// target takes the bitmap, null included; size changes only when the bitmap's dimensions can be
// read, so callers set it to 0 x 0 first.
void Attach(HBITMAP bitmap, UniqueBitmap& target, SIZE& size) {
    target.reset(bitmap);
    BITMAP info{};
    if (bitmap && GetObjectW(bitmap, sizeof info, &info))
        size = SIZE{info.bmWidth, info.bmHeight};
}

} // namespace

HBITMAP DecodePlainBmp(const uint8_t* data, size_t length) {
    // Anything ReadPlainBmp does not accept gives null, letting the caller try the system decoder.
    PlainBmp bmp;
    if (!ReadPlainBmp(data, length, bmp))
        return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = bmp.width;
    bi.bmiHeader.biHeight = bmp.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        if (dib)
            DeleteObject(dib);
        return nullptr;
    }
    // The DIB section is bottom-up: its first row in memory is the bottom image row.
    auto* pixels = static_cast<uint32_t*>(bits);
    // Memory row r takes image row height - 1 - r: in a 3-row image, memory row 0 gets image row 2
    // and memory row 2 gets image row 0.
    for (int r = 0; r < bmp.height; ++r)
        PlainBmpRowToPixels32(data + bmp.RowAt(bmp.height - 1 - r), bmp.width,
                              pixels + static_cast<size_t>(r) * static_cast<size_t>(bmp.width));
    return dib;
}

void LoadSkinPicture(const std::wstring& path, UniqueBitmap& target, SIZE& size) {
    size = SIZE{0, 0};
    target.reset();
    size_t length = 0;
    HGLOBAL memory = ReadPictureFile(path, length);
    if (!memory)
        return;
    HBITMAP plain = nullptr;
    // If the lock fails, plain stays null and the system decoder is tried.
    if (const void* bytes = GlobalLock(memory)) {
        plain = DecodePlainBmp(static_cast<const uint8_t*>(bytes), length);
        GlobalUnlock(memory);
    }
    if (plain) {
        // The block is freed here only on this path; on the other, DecodeWithSystem takes it and
        // frees it.
        GlobalFree(memory);
        Attach(plain, target, size);
        return;
    }
    Attach(DecodeWithSystem(memory, length), target, size);
}

void LoadSkinPictureWithSystemDecoder(const std::wstring& path, UniqueBitmap& target, SIZE& size) {
    size = SIZE{0, 0};
    target.reset();
    size_t length = 0;
    if (HGLOBAL memory = ReadPictureFile(path, length))
        Attach(DecodeWithSystem(memory, length), target, size);
}

bool CopyToDib32(HBITMAP bitmap, Dib32& out) {
    BITMAP info{};
    // Unreadable or non-positive sizes are refused before any DC is made.
    if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = info.bmWidth;
    bi.bmiHeader.biHeight = info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    UniqueBitmap dib(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc source(CreateCompatibleDC(nullptr));
    // Any GDI object that failed to be made returns false with out untouched.
    if (!dc || !dib || !bits || !source)
        return false;
    {
        SelectGuard selectDib(dc.get(), dib.get());
        SelectGuard selectSource(source.get(), bitmap);
        BitBlt(dc.get(), 0, 0, info.bmWidth, info.bmHeight, source.get(), 0, 0, SRCCOPY);
    }
    // GDI may batch drawing; the flush makes the blit reach the section's bits before they are
    // copied out.
    GdiFlush();
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    const auto* p = static_cast<const uint8_t*>(bits);
    // The whole section, width * height * 4 bytes: 10 x 4 pixels gives 160 bytes.
    out.bits.assign(p, p + static_cast<size_t>(info.bmWidth) * info.bmHeight * 4);
    return true;
}

HRGN CreateRegionFromMask(HBITMAP mask) { return RegionFromMask(mask, kRegionBatchRects); }

HRGN CreateRegionFromMaskInOnePiece(HBITMAP mask) { return RegionFromMask(mask, 0); }

void CutSkinPiece(HDC dc, UniqueBitmap& target, HBITMAP source, int left, int top, int right, int bottom) {
    if (!source)
        return;
    target.reset();
    const int w = right - left, h = bottom - top;
    target.reset(CreateCompatibleBitmap(dc, w, h));
    if (!target)
        return;
    UniqueMemoryDc to(CreateCompatibleDC(dc));
    UniqueMemoryDc from(CreateCompatibleDC(dc));
    SelectGuard selectTo(to.get(), target.get());
    SelectGuard selectFrom(from.get(), source);
    // Equal source and destination sizes make this a plain copy of the rectangle.
    StretchBlt(to.get(), 0, 0, w, h, from.get(), left, top, w, h, SRCCOPY);
}

ButtonPos ReadButtonPos(CIniAccessor& skin, int key) {
    // The key is looked up as its decimal text, so key 3 reads entry "3".
    return ParseButtonPos(skin.ReadString(L"BUTTONPOS", std::to_wstring(key), L""));
}

void LoadSkinPictures(CIniAccessor& skin, const wchar_t* disabledKey, SkinPictures& out) {
    const std::wstring folder = SkinFolder();
    const wchar_t* keys[] = {L"Mask", L"Normal", L"Down", L"Over", disabledKey};
    SkinStatePictures& states = *out.states;
    UniqueBitmap* targets[] = {&out.mask, &states.normal, &states.down, &states.over, &states.disabled};
    std::wstring names[5];
    for (int i = 0; i < 5; ++i)
        names[i] = skin.ReadString(L"SCREEN", keys[i], L"");
    for (int i = 0; i < 5; ++i) {
        SIZE size{};
        int same = -1;
        // Only earlier names that loaded a bitmap count; comparison ignores case and an empty name
        // never matches. Example: Over named like Normal gets a copy of Normal.
        for (int j = 0; j < i && same < 0; ++j)
            if (!names[i].empty() && lstrcmpiW(names[i].c_str(), names[j].c_str()) == 0 && *targets[j])
                same = j;
        if (same >= 0)
            targets[i]->reset(static_cast<HBITMAP>(CopyImage(targets[same]->get(), IMAGE_BITMAP, 0, 0, 0)));
        else
            LoadSkinPicture(folder + names[i], *targets[i], size);
    }
    BITMAP info{};
    // The window size comes from Normal alone; without it out.size keeps its earlier value.
    if (states.normal && GetObjectW(states.normal.get(), sizeof info, &info))
        out.size = SIZE{info.bmWidth, info.bmHeight};
}
