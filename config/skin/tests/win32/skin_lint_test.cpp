// Lints the shipped Skins folder: every key each window reads is there, every
// picture decodes through the system picture decoder (and reading it directly gives
// the same pixels), the five pictures of a window have one size, and every
// rectangle lies inside the picture.
#include "config/skin/skin_catalog.h"
#include "config/skin/win32/skin_loader.h"
#include "settings/factory_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The default passed to GetPrivateProfileStringW, which returns it when the key is absent; its
// leading control character keeps a real value from matching it.
const wchar_t kMissing[] = L"\x01missing";

std::wstring Read(const std::wstring& path, const wchar_t* section, const std::wstring& key) {
    // Values longer than the buffer are cut short, and the result is read up to the first null.
    std::vector<wchar_t> buffer(8192, L'\0');
    GetPrivateProfileStringW(section, key.c_str(), kMissing, buffer.data(), 8192, path.c_str());
    return buffer.data();
}

// Copies each wide character into one char, which is enough for plain ASCII names in trace
// messages.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

bool SamePixels(HBITMAP a, HBITMAP b) {
    Dib32 da, db;
    if (!CopyToDib32(a, da) || !CopyToDib32(b, db) || da.width != db.width || da.height != db.height)
        return false;
    // Compares the first three bytes of every four-byte pixel, so two pictures that differ only in
    // the fourth byte still count as the same.
    for (size_t i = 0; i < da.bits.size(); i += 4)
        if (std::memcmp(&da.bits[i], &db.bits[i], 3) != 0)
            return false;
    return true;
}

// Also rejects rectangles turned inside out; an empty one, such as left equal to right, passes.
bool Inside(const SkinRect& r, SIZE size) {
    return r.left >= 0 && r.top >= 0 && r.right <= size.cx && r.bottom <= size.cy && r.left <= r.right &&
           r.top <= r.bottom;
}

TEST(SkinLint, EveryWindowsSkinIsComplete) {
    const std::wstring folder = ProgramFolder() + L"Skins\\";
    for (const SkinWindowEntry& window : SkinCatalog()) {
        SCOPED_TRACE(Narrow(window.file));
        const std::wstring path = folder + window.file;
        // A missing file stops this window's checks at once, since nothing else could be read from
        // it.
        ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
        SIZE first{0, 0};
        // The first four keys are shared by all windows; the catalog spells the disabled picture's
        // key per window.
        const wchar_t* keys[] = {L"Mask", L"Normal", L"Down", L"Over", window.disabledKey};
        for (const wchar_t* key : keys) {
            const std::wstring name = Read(path, L"SCREEN", key);
            ASSERT_NE(name, kMissing) << Narrow(key);
            UniqueBitmap bmp, direct;
            SIZE size{}, directSize{};
            LoadSkinPictureWithSystemDecoder(folder + name, bmp, size);
            ASSERT_TRUE(bmp) << Narrow(name) << " does not decode";
            LoadSkinPicture(folder + name, direct, directSize);
            EXPECT_TRUE(SamePixels(bmp.get(), direct.get())) << Narrow(name) << " reads otherwise directly";
            // The first picture's size becomes the reference that the other four must match, and
            // the rectangles are checked against it below.
            if (first.cx == 0)
                first = size;
            EXPECT_EQ(size.cx, first.cx) << Narrow(name);
            EXPECT_EQ(size.cy, first.cy) << Narrow(name);
        }
        // The other spelling of the disabled key belongs to the other kind of window only.
        const wchar_t* other = std::wstring(window.disabledKey) == L"Disable" ? L"Disabled" : L"Disable";
        // Reading the other spelling must give kMissing, so a file that holds both spellings fails
        // here.
        EXPECT_EQ(Read(path, L"SCREEN", other), kMissing);

        for (int key : window.buttonKeys) {
            const std::wstring value = Read(path, L"BUTTONPOS", std::to_wstring(key));
            ASSERT_NE(value, kMissing) << "BUTTONPOS " << key;
            const SkinRect r = ParseButtonPos(value).rect;
            EXPECT_TRUE(Inside(r, first)) << "BUTTONPOS " << key;
            // skin_main.ini is exempt from the area check because its key panel keeps empty
            // rectangles at positions where the layout has no key, as the key panel test below
            // requires.
            if (std::wstring(window.file) != L"skin_main.ini") {
                EXPECT_GT(r.Width() * r.Height(), 0) << "BUTTONPOS " << key;
            }
        }
        for (const SkinRect& r : window.fixedRects)
            EXPECT_TRUE(Inside(r, first)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(SkinLint, PanelsFitTheMainWindowsPanelArea) {
    const std::wstring folder = ProgramFolder() + L"Skins\\";
    // The main window and these three panels must all have a Normal picture of the same size.
    for (const wchar_t* file : {L"skin_main.ini", L"Skin_Macro_control.ini", L"Skin_light_control.ini",
                                L"Skin_color_control.ini"}) {
        UniqueBitmap bmp;
        SIZE size{};
        LoadSkinPicture(folder + Read(folder + file, L"SCREEN", L"Normal"), bmp, size);
        EXPECT_EQ(size.cx, 785) << Narrow(file);
        EXPECT_EQ(size.cy, 267) << Narrow(file);
    }
}

TEST(SkinLint, KeyPanelHasAKeyExactlyWhereTheLayoutHasOne) {
    const std::wstring path = ProgramFolder() + L"Skins\\skin_main.ini";
    std::vector<SkinRect> keys;
    for (int i = 0; i < kKeyPositionCount; ++i) {
        const SkinRect r =
            ParseButtonPos(Read(path, L"BUTTONPOS", std::to_wstring(kKeyPanelFirstKey + i))).rect;
        // A position has a rectangle of positive width and height exactly when StandardLayout has
        // a key there, so an extra key fails here and so does a missing one.
        EXPECT_EQ(r.Width() > 0 && r.Height() > 0, StandardLayout[i] != 0) << "position " << i;
        if (r.Width() > 0)
            keys.push_back(r);
    }
    // Every pair of keys is compared once; a and b index the kept keys, not the layout positions.
    for (size_t a = 0; a < keys.size(); ++a)
        for (size_t b = a + 1; b < keys.size(); ++b) {
            // Two rectangles are apart when one lies wholly left of, right of, above or below the
            // other; because right <= left is allowed, touching edges count as apart: 0..10 and
            // 10..20 do not overlap.
            const bool apart = keys[a].right <= keys[b].left || keys[b].right <= keys[a].left ||
                               keys[a].bottom <= keys[b].top || keys[b].bottom <= keys[a].top;
            EXPECT_TRUE(apart) << "keys " << a << " and " << b << " overlap";
        }
}

TEST(SkinLint, ThumbPicturesFitTheirTracks) {
    const std::wstring folder = ProgramFolder() + L"Skins\\";
    struct {
        const wchar_t* name;
        int maxWidth, maxHeight;
    } thumbs[] = {{L"arrow_below.bmp", 232, 11}, {L"arrow_left.bmp", 20, 184}};
    for (const auto& t : thumbs) {
        // Loaded with LoadImageW instead of the skin loader; LR_CREATEDIBSECTION gives a DIB
        // section in the file's own format.
        HBITMAP raw = static_cast<HBITMAP>(LoadImageW(nullptr, (folder + t.name).c_str(), IMAGE_BITMAP, 0, 0,
                                                      LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        UniqueBitmap bmp(raw);
        ASSERT_TRUE(bmp) << Narrow(t.name);
        BITMAP info{};
        GetObjectW(bmp.get(), sizeof info, &info);
        // These are upper limits only: a thumb may be smaller than its track in either direction.
        EXPECT_LE(info.bmWidth, t.maxWidth);
        EXPECT_LE(info.bmHeight, t.maxHeight);
    }
}

// Looks up resources built into the test executable itself, the module that
// GetModuleHandleW(nullptr) returns.
TEST(SkinLint, ResourcesAreLinked) {
    HINSTANCE self = GetModuleHandleW(nullptr);
    EXPECT_TRUE(FindResourceW(self, MAKEINTRESOURCEW(128), RT_GROUP_ICON));
    EXPECT_TRUE(FindResourceW(self, MAKEINTRESOURCEW(137), RT_GROUP_ICON));
    // Each of these bitmap resources must load and measure 16 by 16 pixels.
    for (int id : {138, 139, 140, 143}) {
        UniqueBitmap bmp(LoadBitmapW(self, MAKEINTRESOURCEW(id)));
        ASSERT_TRUE(bmp) << id;
        BITMAP info{};
        GetObjectW(bmp.get(), sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 16);
        EXPECT_EQ(info.bmHeight, 16);
    }
}

} // namespace
