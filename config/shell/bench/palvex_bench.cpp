// Benchmarks of the configuration program, run inside Wine beside Palvex.exe:
//   start ROUNDS           in this process: the main window from construction to the
//                          end of its first paint (children included), step by step,
//                          then the same pieces alone (picture decodes, regions,
//                          buttons, the key page)
//   launch ROUNDS [EXE]    Palvex.exe (or EXE) started as the shell starts it, until its
//                          main window is shown and painted; then closed
//   wait-painted TITLE S   prints "ready", then "painted P found F shown S" once a window
//                          of that title is shown and it and its children are painted
//                          (µs since 1970: painted, appeared, shown)
//   wait-gone TITLE S      returns once no window has that title
//   key-point POSITION     screen point (x y) of key POSITION of the shown key page
//   skin-point TITLE SKIN KEY  screen point of "BUTTONPOS" KEY of SKIN in window TITLE
// Helper mode: to-main CLOCK (a program with Palvex's imports that reports how long
// after CLOCK, a QueryPerformanceCounter reading, its main function ran).
#include "base/window_messages.h"
#include "config/shell/win32/dlg_main_ctrl_panel.h"
#include "config/shell/win32/palvex_dlg.h"
#include "config/skin/win32/skin_loader.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

double NowMs() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Wall-clock microseconds since 1970, comparable with the Linux clock of a driver script.
long long UnixMicros() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    const long long ticks = (static_cast<long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return ticks / 10 - 11644473600000000LL;
}

// Read and write system calls of this process so far, from Linux's /proc under Wine
// (Z: is the Linux root): nearly each call to the Wine server is one write and one
// read, so they count the server calls of a step. 0 where there is no such file.
long SystemCalls() {
    HANDLE f =
        CreateFileW(L"Z:\\proc\\self\\io", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    char text[512] = {};
    DWORD read = 0;
    ReadFile(f, text, sizeof text - 1, &read, nullptr);
    CloseHandle(f);
    long r = 0, w = 0;
    if (const char* at = std::strstr(text, "syscr:"))
        r = std::atol(at + 6);
    if (const char* at = std::strstr(text, "syscw:"))
        w = std::atol(at + 6);
    return r + w;
}

struct Stats {
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    double Median() const {
        if (values.empty())
            return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double Min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double Max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

void PrintStats(const char* what, const Stats& s) {
    std::printf("%-58s %8.1f %8.1f %8.1f\n", what, s.Median(), s.Min(), s.Max());
}

// ------------------------------------------------------------------ in process

// Time and system calls of one step.
struct Cost {
    double ms = 0;
    long calls = 0;
};

class Meter {
public:
    Meter() : ms_(NowMs()), calls_(SystemCalls()) {}
    Cost Read() const { return Cost{NowMs() - ms_, SystemCalls() - calls_}; }

private:
    double ms_;
    long calls_;
};

struct CostStats {
    Stats ms, calls;
    void Add(const Cost& c) {
        ms.Add(c.ms);
        calls.Add(static_cast<double>(c.calls));
    }
};

void PrintCost(const char* what, const CostStats& s) {
    std::printf("%-58s %8.1f %8.1f %8.1f %8.0f\n", what, s.ms.Median(), s.ms.Min(), s.ms.Max(),
                s.calls.Median());
}

// The main window with a meter on each step of its start.
class TimedMain : public CPalvexDlg {
public:
    Cost create, controls, init, paint, toPaint, closing;
    std::vector<Cost> tabs;

    // Runs the window: it closes itself after its first paint and a round of tab clicks.
    void Measure() {
        Run();
        closing = closeMeter_.Read();
    }

protected:
    bool OnCreate() override {
        const Meter m;
        const bool ok = CSkinnedDialog::OnCreate();
        create = m.Read();
        return ok;
    }
    void BuildControls(const SkinPictures& pictures) override {
        const Meter m;
        CPalvexDlg::BuildControls(pictures);
        controls = m.Read();
    }
    bool OnInitDialog() override {
        const Meter m;
        const bool r = CPalvexDlg::OnInitDialog();
        init = m.Read();
        return r;
    }
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg != WM_PAINT || painted_)
            return CPalvexDlg::OnMessage(msg, wp, lp);
        painted_ = true;
        const Meter m;
        const LRESULT r = CPalvexDlg::OnMessage(msg, wp, lp);
        // The children would paint next in the same loop; paint them now so the
        // meter stops when everything a person sees is on the screen.
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        paint = m.Read();
        toPaint = all_.Read();
        // Each other tab's first click makes its page; a later click only shows it.
        for (int i : {1, 2, 3, 0, 1}) {
            const Meter t;
            ShowPanel(i);
            RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            tabs.push_back(t.Read());
        }
        closeMeter_ = Meter();
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        return r;
    }

private:
    Meter all_; // from construction
    Meter closeMeter_;
    bool painted_ = false;
};

// A hidden top-level window of the main window's size, as an owner of pages.
HWND MakeHost(int w, int h) {
    return CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_CLIPCHILDREN, 0, 0, w, h, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The price of one call to the Wine server on this machine at this moment: every
// figure here is mostly such calls, and on a shared machine their price varies.
void PrintServerCallPrice() {
    const Meter m;
    for (int i = 0; i < 5000; ++i)
        DestroyMenu(CreateMenu());
    const Cost c = m.Read();
    std::printf("# one server call: %.1f us (%ld system calls for 10,000 server calls)\n",
                c.ms * 1000.0 / 10000, c.calls);
}

int StartBench(int rounds) {
    PrintServerCallPrice();
    std::printf("# main window in process: round 1 (the process's first window, as every start is), then\n"
                "# rounds 2..%d: ms (first, median, min, max), system calls (first, median)\n",
                rounds);
    struct Line {
        const char* what;
        Cost TimedMain::*cost;
        Cost first;
        CostStats later;
    } lines[] = {
        {"construction to the end of the first paint", &TimedMain::toPaint, {}, {}},
        {"  skin build of the main window (texts, pictures, region)", &TimedMain::create, {}, {}},
        {"    of it, its 19 buttons and the key-name texts", &TimedMain::controls, {}, {}},
        {"  start-up (service check, settings, key page, profile)", &TimedMain::init, {}, {}},
        {"  first paint of the window and all its children", &TimedMain::paint, {}, {}},
        {"  the rest (making the window, showing it, the loop)", nullptr, {}, {}},
        {"closing the window (133 buttons and a page destroyed)", &TimedMain::closing, {}, {}},
    };
    CostStats firstTab, shownTab;
    for (int i = 0; i < rounds; ++i) {
        auto dlg = std::make_unique<TimedMain>();
        dlg->Measure();
        for (Line& line : lines) {
            Cost c;
            if (line.cost) {
                c = (*dlg).*line.cost;
            } else {
                c.ms = dlg->toPaint.ms - dlg->create.ms - dlg->init.ms - dlg->paint.ms;
                c.calls = dlg->toPaint.calls - dlg->create.calls - dlg->init.calls - dlg->paint.calls;
            }
            if (i == 0)
                line.first = c;
            else
                line.later.Add(c);
        }
        if (i == 0)
            continue;
        for (int k = 0; k < 3; ++k)
            firstTab.Add(dlg->tabs[k]);
        shownTab.Add(dlg->tabs[3]);
        shownTab.Add(dlg->tabs[4]);
    }
    for (const Line& line : lines)
        std::printf("%-58s %8.1f %8.1f %8.1f %8.1f %8ld %8.0f\n", line.what, line.first.ms,
                    line.later.ms.Median(), line.later.ms.Min(), line.later.ms.Max(), line.first.calls,
                    line.later.calls.Median());
    std::printf("# tabs, rounds 2..%d: ms (median, min, max), system calls (median)\n", rounds);
    PrintCost("first click on another tab: page made, shown, painted", firstTab);
    PrintCost("later click on a tab: page shown, painted", shownTab);

    // The pieces alone, on the same files.
    const std::wstring skins = ProgramFolder() + L"Skins\\";
    const wchar_t* pictures[] = {L"config_mask.bmp",  L"config_normal.bmp",   L"config_down.bmp",
                                 L"config_over.bmp",  L"config_disabled.bmp", L"main_mask.bmp",
                                 L"main_normal.bmp",  L"main_down.bmp",       L"main_over.bmp",
                                 L"main_disabled.bmp"};
    std::printf("# the pieces alone (10 rounds)\n");
    for (auto decode : {LoadSkinPicture, LoadSkinPictureWithSystemDecoder}) {
        CostStats all;
        for (int r = 0; r < 10; ++r) {
            const Meter m;
            for (const wchar_t* p : pictures) {
                UniqueBitmap bmp;
                SIZE size;
                decode(skins + p, bmp, size);
            }
            all.Add(m.Read());
        }
        PrintCost(decode == LoadSkinPicture ? "decode the 10 pictures of the main window and key page"
                                            : "  the same through OleLoadPicture alone",
                  all);
    }
    CostStats regions, setRegions;
    for (int r = 0; r < 10; ++r) {
        Cost build, set;
        for (const wchar_t* name : {L"config_mask.bmp", L"main_mask.bmp"}) {
            UniqueBitmap mask;
            SIZE size;
            LoadSkinPicture(skins + name, mask, size);
            HWND host = MakeHost(size.cx, size.cy);
            const Meter m;
            HRGN region = CreateRegionFromMask(mask.get());
            const Cost b = m.Read();
            const Meter n;
            if (!SetWindowRgn(host, region, TRUE))
                DeleteObject(region);
            const Cost s = n.Read();
            build.ms += b.ms;
            build.calls += b.calls;
            set.ms += s.ms;
            set.calls += s.calls;
            DestroyWindow(host);
        }
        regions.Add(build);
        setRegions.Add(set);
    }
    PrintCost("regions from the two masks", regions);
    PrintCost("SetWindowRgn of the two regions (hidden windows)", setRegions);
    CostStats page, pageRefresh;
    for (int r = 0; r < 10; ++r) {
        HWND host = MakeHost(785, 480);
        auto panel = std::make_unique<CDlgMainCtrlPanel>();
        const Meter m;
        panel->Create(host, RECT{0, 100, 785, 367});
        page.Add(m.Read());
        const Meter n;
        panel->Refresh();
        pageRefresh.Add(n.Read());
        DestroyWindow(host);
    }
    PrintCost("create the key page (5 pictures, 114 keys, region)", page);
    PrintCost("refresh the key page (hidden)", pageRefresh);
    CostStats buttons;
    for (int r = 0; r < 10; ++r) {
        HWND host = MakeHost(785, 480);
        std::vector<CBitmapBtn> keys(114);
        const Meter m;
        for (int k = 0; k < 114; ++k) {
            const RECT at{(k % 19) * 40, (k / 19) * 40, (k % 19) * 40 + 28, (k / 19) * 40 + 28};
            keys[static_cast<size_t>(k)].Create(at, host);
        }
        buttons.Add(m.Read());
        DestroyWindow(host);
    }
    PrintCost("114 buttons alone (CBitmapBtn::Create)", buttons);
    return 0;
}

// ------------------------------------------------------------------ from outside

// Whether a window of another process and all its shown children are painted, asked
// again and again. Each question about another process's window is a call to the Wine
// server, which that process needs for its own start: the window's children are
// listed once its own paint is done, and a child found painted is not asked again.
class PaintWatcher {
public:
    bool Painted(HWND top) {
        if (top != top_) {
            top_ = top;
            listed_ = false;
            pending_.clear();
        }
        if (!IsWindowVisible(top) || GetUpdateRect(top, nullptr, FALSE))
            return false;
        if (!listed_) {
            EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&pending_));
            listed_ = true;
        }
        while (!pending_.empty()) {
            HWND c = pending_.back();
            // A hidden page (or a child of one) needs no paint.
            if (IsWindow(c) && IsWindowVisible(c) && GetUpdateRect(c, nullptr, FALSE))
                return false;
            pending_.pop_back();
        }
        return true;
    }

private:
    static BOOL CALLBACK Collect(HWND c, LPARAM lp) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(c);
        return TRUE;
    }
    HWND top_ = nullptr;
    bool listed_ = false;
    std::vector<HWND> pending_;
};

// The pause between two questions: fine enough for the figures, light on the server.
constexpr DWORD kPollMs = 2;

// Polls until a window of that title is shown and painted; prints
// when it appeared, was shown and was painted (µs since 1970).
bool WaitPainted(const wchar_t* title, double limitMs) {
    const double until = NowMs() + limitMs;
    long long found = 0, shown = 0;
    PaintWatcher watcher;
    HWND w = nullptr;
    while (NowMs() < until) {
        if (!w)
            w = FindWindowW(nullptr, title);
        if (w && !found)
            found = UnixMicros();
        if (w && !shown && IsWindowVisible(w))
            shown = UnixMicros();
        if (w && watcher.Painted(w)) {
            std::printf("painted %lld found %lld shown %lld\n", UnixMicros(), found, shown);
            return true;
        }
        Sleep(kPollMs);
    }
    return false;
}

bool WaitGone(const wchar_t* title, double limitMs) {
    const double until = NowMs() + limitMs;
    while (NowMs() < until) {
        if (!FindWindowW(nullptr, title))
            return true;
        Sleep(2);
    }
    return false;
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

int LaunchBench(int rounds, const std::wstring& exe, const std::wstring& args, const wchar_t* title) {
    Stats toWindow, toPainted, toExit, toMain;
    double first = 0;
    for (int i = 0; i < rounds; ++i) {
        if (title && !WaitGone(title, 10000)) {
            std::printf("a window \"%ls\" is already open\n", title);
            return 1;
        }
        const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\') + 1);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        std::wstring line =
            L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args + L" " + std::to_wstring(start.QuadPart));
        const double t0 = NowMs();
        if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &si, &pi)) {
            std::printf("cannot start %ls\n", exe.c_str());
            return 1;
        }
        CloseHandle(pi.hThread);
        if (!title) {
            WaitForSingleObject(pi.hProcess, 30000);
            toExit.Add(NowMs() - t0);
            DWORD micros = 0;
            GetExitCodeProcess(pi.hProcess, &micros);
            toMain.Add(micros / 1000.0);
            CloseHandle(pi.hProcess);
            continue;
        }
        double found = 0;
        HWND w = nullptr;
        PaintWatcher watcher;
        bool done = false;
        while (!done && NowMs() - t0 < 30000) {
            if (!w)
                w = FindWindowW(nullptr, title);
            if (w && !found)
                found = NowMs() - t0;
            done = w && watcher.Painted(w);
            if (!done)
                Sleep(kPollMs);
        }
        const double painted = NowMs() - t0;
        if (!done) {
            std::printf("no painted window \"%ls\" within 30 s\n", title);
            TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            return 1;
        }
        PostMessageW(w, WM_CLOSE, 0, 0);
        WaitForSingleObject(pi.hProcess, 30000);
        CloseHandle(pi.hProcess);
        if (i == 0) {
            first = painted;
            continue;
        }
        toWindow.Add(found);
        toPainted.Add(painted);
    }
    if (!title) {
        PrintStats("start until the main function of a program with Palvex's imports", toMain);
        PrintStats("start until the exit of that program", toExit);
        return 0;
    }
    std::printf("round 1 (the first start of this run): shown and painted after %.1f ms\n", first);
    PrintStats("process start until the main window exists", toWindow);
    PrintStats("process start until the main window is shown and painted", toPainted);
    return 0;
}

bool SkinFileRect(const std::wstring& skinFile, int key, RECT& r) {
    CIniAccessor skin(ProgramFolder() + L"Skins\\" + skinFile);
    const ButtonPos pos = ReadButtonPos(skin, key);
    r = ToRect(pos.rect);
    return r.right > r.left;
}

int PrintPoint(HWND relativeTo, const RECT& r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(relativeTo, &p);
    std::printf("%ld %ld\n", p.x, p.y);
    return 0;
}

int KeyPoint(int position) {
    HWND main = FindWindowW(nullptr, kConfigWindowTitle);
    RECT r;
    if (!main || !SkinFileRect(L"skin_main.ini", 40 + position, r))
        return 1;
    // The shown page is the visible dialog child of the main window.
    for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        if (IsWindowVisible(c) && std::wcscmp(cls, L"#32770") == 0)
            return PrintPoint(c, r);
    }
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    const int n = argc > 2 ? _wtoi(argv[2]) : 0;
    if (mode == L"to-main" && argc > 2) {
        // The time since the starter's clock reading, in microseconds, as the exit code.
        LARGE_INTEGER now, f;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&f);
        return static_cast<int>((now.QuadPart - _wtoi64(argv[2])) * 1000000 / f.QuadPart);
    }
    if (mode == L"start")
        return StartBench(n > 1 ? n : 20);
    if (mode == L"launch") {
        const std::wstring folder = OwnPath().substr(0, OwnPath().find_last_of(L'\\') + 1);
        const std::wstring exe = argc > 3 ? argv[3] : folder + L"Palvex.exe";
        PrintServerCallPrice();
        std::printf("# %ls started %d times (ms: median, min, max; round 1 apart)\n", exe.c_str(), n);
        const int rc = LaunchBench(n > 1 ? n : 10, exe, L"", kConfigWindowTitle);
        if (rc == 0)
            LaunchBench(n > 1 ? n : 10, OwnPath(), L"to-main", nullptr);
        return rc;
    }
    if (mode == L"wait-painted" && argc > 3) {
        std::printf("ready\n");
        std::fflush(stdout);
        return WaitPainted(argv[2], 1000.0 * _wtof(argv[3])) ? 0 : 1;
    }
    if (mode == L"wait-gone" && argc > 3)
        return WaitGone(argv[2], 1000.0 * _wtof(argv[3])) ? 0 : 1;
    if (mode == L"key-point" && argc > 2)
        return KeyPoint(n);
    if (mode == L"skin-point" && argc > 4) {
        HWND w = FindWindowW(nullptr, argv[2]);
        RECT r;
        if (!w || !SkinFileRect(argv[3], _wtoi(argv[4]), r))
            return 1;
        return PrintPoint(w, r);
    }
    std::fprintf(stderr,
                 "usage: palvex_bench start|launch|wait-painted|wait-gone|key-point|skin-point ...\n");
    return 2;
}
