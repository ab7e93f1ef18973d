// Idle cost of the lighting panel under Wine. "panel": the panel as the program
// builds it, painted only when something on it changes. "timer": the same panel
// plus a 1 ms timer that copies the colour square through a window DC kept for the
// panel's life, the repaint of the panel's first design. Not part of the
// program: run by config/panels/bench/run_lighting_idle_bench.sh, which also reads
// the CPU time of the Wine server and the X server from outside.
//   lighting_repaint_bench panel|timer SECONDS
#include "config/panels/win32/dlg_light_ctrl_panel.h"
#include "config/shell/palvex_state.h"
#include "settings/factory_defaults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class Host : public CWindow {
public:
    bool Create() {
        return CreateEx(0, L"lighting bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 785, 480,
                        nullptr, 0);
    }
};

// The timer repaint: the square's picture copied to the panel's DC every tick.
struct TimerRepaint {
    HWND panel = nullptr;
    HDC kept = nullptr; // taken once and kept for the panel's life
    UniqueMemoryDc memory;
    UniqueBitmap square;
    HGDIOBJ old = nullptr;
    long long ticks = 0;
};
TimerRepaint* g_repaint = nullptr;

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    TimerRepaint& r = *g_repaint;
    BitBlt(r.kept, kSquareLeft, kSquareTop, kSquareWidth, kSquareHeight, r.memory.get(), 0, 0, SRCCOPY);
    ++r.ticks;
}

void CALLBACK OnEnd(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               1e7;
    };
    return seconds(kernel) + seconds(user);
}

} // namespace

int main(int argc, char** argv) {
    const bool timer = argc > 1 && std::strcmp(argv[1], "timer") == 0;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    ResetAllProfiles(WorkingCopy());
    WorkingCopy().CurrentProfile = 0;
    WorkingCopy().profiles[0].LtEffectType = 2;
    SavedCopy() = WorkingCopy();

    Host host;
    if (!host.Create())
        return 2;
    CDlgLightCtrlPanel panel;
    if (!panel.Create(host.Handle(), RECT{0, 100, 785, 367}))
        return 2;
    panel.Refresh();
    ShowWindow(panel.Handle(), SW_SHOW);
    UpdateWindow(panel.Handle());

    TimerRepaint repaint;
    UINT_PTR tickTimer = 0;
    if (timer) {
        repaint.panel = panel.Handle();
        repaint.kept = GetDC(panel.Handle());
        repaint.memory.reset(CreateCompatibleDC(repaint.kept));
        repaint.square.reset(CreateCompatibleBitmap(repaint.kept, kSquareWidth, kSquareHeight));
        repaint.old = SelectObject(repaint.memory.get(), repaint.square.get());
        const std::vector<uint32_t> pixels = SquarePixels(HueColor(0));
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kSquareWidth;
        info.bmiHeader.biHeight = -kSquareHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(repaint.memory.get(), 0, 0, kSquareWidth, kSquareHeight, 0, 0, 0, kSquareHeight,
                          pixels.data(), &info, DIB_RGB_COLORS);
        g_repaint = &repaint;
        tickTimer = SetTimer(nullptr, 0, 1, OnTick);
    }
    SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, OnEnd);
    const double before = CpuSeconds();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    const double used = CpuSeconds() - before;
    if (timer) {
        KillTimer(nullptr, tickTimer);
        SelectObject(repaint.memory.get(), repaint.old);
        ReleaseDC(panel.Handle(), repaint.kept);
    }
    std::printf("%s: %d s, %.2f s CPU in the process (%.2f %% of a core), %lld square copies\n",
                timer ? "1 ms repaint" : "panel as built", seconds, used, 100.0 * used / seconds,
                repaint.ticks);
    std::fflush(stdout);
    panel.Destroy();
    host.Destroy();
    return 0;
}
