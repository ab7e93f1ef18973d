#include "config/skin/win32/screen_scale.h"

#include "base/win32/program_folder.h"
#include "config/skin/skin_scale.h"

namespace {

int ScreenDpi() {
    // Windows 10 knows the system DPI of an aware process directly; earlier systems
    // report it as the screen's logical pixels.
    using GetDpiForSystemFn = UINT(WINAPI*)();
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
        if (auto fn = reinterpret_cast<GetDpiForSystemFn>(
                reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem"))))
            return static_cast<int>(fn());
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi;
}

struct Choice {
    int percent = 100;
    std::wstring folder;
};

Choice Choose() {
    Choice c;
    c.folder = ProgramFolder() + L"Skins\\";
    const int percent = ChooseSkinPercent(ScreenDpi());
    if (percent == 100)
        return c;
    const std::wstring scaled = c.folder + std::to_wstring(percent) + L"\\";
    // A Skins folder with the 100 % art only (an older or a hand-made skin) still works.
    if (GetFileAttributesW((scaled + L"skin_Config.ini").c_str()) == INVALID_FILE_ATTRIBUTES)
        return c;
    c.percent = percent;
    c.folder = scaled;
    return c;
}

const Choice& TheChoice() {
    static const Choice choice = Choose();
    return choice;
}

} // namespace

int SkinPercent() { return TheChoice().percent; }

const std::wstring& SkinFolder() { return TheChoice().folder; }

int Scaled(int value) { return ScaleBy(value, SkinPercent()); }

RECT Scaled(const RECT& r) { return RECT{Scaled(r.left), Scaled(r.top), Scaled(r.right), Scaled(r.bottom)}; }

int Unscaled(int value) { return UnscaleBy(value, SkinPercent()); }
