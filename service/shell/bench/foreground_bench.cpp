// Benchmarks of the service's foreground switching, run inside Wine:
//   checks ROUNDS N...   cost of one foreground check with N extra processes running:
//                        the walk over every process (open each, read its first module)
//                        beside asking the foreground window's own process, uncached
//                        and remembered
//   latency ROUNDS       from this program coming to the foreground (it is linked to
//                        profile 1) to the service's 1224 (1, 20); this program's
//                        window also stands in for the configuration program
//   idle-link            links four profiles to four programs that do not run
// Helper modes (started by the above): sleep, hold.
#include "service/shell/foreground.h"
#include "service/shell/win32/foreground_probe_win32.h"
#include "settings/diag.h"
#include "settings/settings_files.h"
#include "settings/text_utf16.h"
#include "base/window_messages.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A named manual-reset event that checks and latency create. The sleep and hold helpers open it by
// name and end once it is set.
constexpr wchar_t kStopEvent[] = L"TremoBenchStop";

double NowMs() {
    // The counter frequency is read once, on the first call.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Milliseconds as a double keep sub-millisecond differences, which Measure scales by 1000 to
    // microseconds.
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH];
    // On failure n is 0 and the path is empty.
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

HANDLE Spawn(const std::wstring& exe, const std::wstring& args) {
    // The image path is quoted as the first word, so a path with spaces still parses as the
    // child's argv[0].
    std::wstring line = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    // Only the process handle is kept, for the parent to wait on the helper's end.
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

int Sleeper() {
    HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, kStopEvent);
    if (!stop)
        return 1;
    // The wait is capped at ten minutes, so a helper whose parent never sets the event still ends.
    WaitForSingleObject(stop, 600000);
    return 0;
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
    return DefWindowProcW(w, m, wp, lp);
}

HWND MakeWindow(const wchar_t* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TremoBenchWindow";
    // A second registration in the same process fails, and the window is made with the first one.
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW, 100, 100, 200, 150,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    // This process becomes the foreground one, which the checks and the latency rounds both rely
    // on.
    SetForegroundWindow(window);
    return window;
}

void Pump(double ms) {
    double end = NowMs() + ms;
    while (NowMs() < end) {
        // Sleeps up to 5 ms or until input arrives, then drains the queue, so the windows keep
        // handling messages while time passes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

// A window of another program (another image path) that holds the foreground.
int Hold() {
    HWND window = MakeWindow(L"Tremo bench other program");
    HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, kStopEvent);
    // When the event cannot be opened (null), the loop is skipped and the window is destroyed at
    // once.
    while (stop && WaitForSingleObject(stop, 0) == WAIT_TIMEOUT)
        Pump(50);
    DestroyWindow(window);
    return 0;
}

// Installed as the diagnostic sink for checks, so the walk's line per process is discarded.
void DiscardDiag(const std::wstring&) {}

// One check as the walk does it: every process opened, its first module read, one
// diagnostic line each, until the foreground process with the path is met.
bool WalkCheck(const std::wstring& path) {
    // There is room for 1024 ids; with more processes, the walk sees only those that fit.
    std::vector<DWORD> ids(1024);
    DWORD bytes = 0;
    if (!EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes))
        return false;
    HWND foreground = GetForegroundWindow();
    for (size_t i = 0; i < bytes / sizeof(DWORD); ++i) {
        if (ids[i] == 0)
            continue;
        wchar_t name[MAX_PATH] = L"<unknown>";
        wchar_t full[MAX_PATH] = L"<unknown>";
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        if (process) {
            HMODULE module;
            DWORD needed;
            if (EnumProcessModules(process, &module, sizeof module, &needed)) {
                GetModuleBaseNameW(process, module, name, MAX_PATH);
                GetModuleFileNameExW(process, module, full, MAX_PATH);
            }
        }
        DWORD foregroundId = 0;
        // Asked again for every process, so its cost is part of the walk's figure.
        DWORD thread = GetWindowThreadProcessId(foreground, &foregroundId);
        DiagPrintf(L"processID:%x;WindowThreadProcessId:%x  dWNThreadID=%x\n", ids[i], foregroundId, thread);
        // Both the path (compared ignoring case) and the process id must match. A process that
        // cannot be opened keeps full as "<unknown>" and does not match.
        bool match = PathsEqualIgnoringCase(full, path) && ids[i] == foregroundId;
        if (process)
            CloseHandle(process);
        if (match)
            return true;
    }
    return false;
}

struct Figures {
    double walkMs, uncachedUs, cachedUs;
};

// Returns the walk in ms per check and the tracker in microseconds per call, once built fresh
// every call and once reused.
Figures Measure(int rounds, const std::wstring& linked) {
    Figures f{};
    // The walk looks for a program that is not in the foreground, so it visits every process.
    double t = NowMs();
    // The walk runs rounds / 100 times, at least once: 1000 rounds give 10 walks, 50 rounds give
    // 1.
    int walks = std::max(1, rounds / 100);
    for (int i = 0; i < walks; ++i)
        WalkCheck(L"C:\\not\\running.exe");
    f.walkMs = (NowMs() - t) / walks;

    t = NowMs();
    for (int i = 0; i < rounds; ++i) {
        // A new probe and tracker each round, so nothing remembered by an earlier call is reused.
        Win32ForegroundProbe probe;
        ForegroundTracker tracker(probe);
        tracker.IsForegroundProgram(linked);
    }
    f.uncachedUs = 1000.0 * (NowMs() - t) / rounds;

    Win32ForegroundProbe probe;
    ForegroundTracker tracker(probe);
    // One untimed call first, so the timed loop measures only the remembered answer.
    tracker.IsForegroundProgram(linked);
    t = NowMs();
    for (int i = 0; i < rounds; ++i)
        tracker.IsForegroundProgram(linked);
    f.cachedUs = 1000.0 * (NowMs() - t) / rounds;
    return f;
}

int Checks(int rounds, const std::vector<int>& counts) {
    // With a manual reset, the single SetEvent at the end releases every sleep helper.
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kStopEvent);
    HWND window = MakeWindow(L"Tremo bench");
    Pump(200);
    std::wstring self = OwnPath();
    std::vector<HANDLE> children;
    std::printf(
        "extra processes | processes listed | walk (ms/check) | direct, uncached (us) | direct, remembered "
        "(us)\n");
    for (int count : counts) {
        // Children accumulate across counts: 0, 20, 200 run with 0, then 20, then 200 extra
        // processes. A failed spawn stops the growth for that count.
        while (static_cast<int>(children.size()) < count) {
            HANDLE child = Spawn(self, L"sleep");
            if (!child)
                break;
            children.push_back(child);
        }
        // Let the new processes finish starting before anything is timed.
        Sleep(2000 + 50 * static_cast<DWORD>(children.size()));
        std::vector<DWORD> ids(1024);
        DWORD bytes = 0;
        // Processes are listed only to print their number, bytes / sizeof(DWORD).
        EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes);
        // The window is made foreground before each measurement, so the linked path, this
        // program's, is the foreground program.
        SetForegroundWindow(window);
        Pump(100);
        Figures f = Measure(rounds, self);
        std::printf("%15d | %16lu | %15.2f | %21.1f | %23.2f\n", static_cast<int>(children.size()),
                    static_cast<unsigned long>(bytes / sizeof(DWORD)), f.walkMs, f.uncachedUs, f.cachedUs);
        std::fflush(stdout);
    }
    SetEvent(stop);
    for (HANDLE child : children) {
        WaitForSingleObject(child, 10000);
        CloseHandle(child);
    }
    DestroyWindow(window);
    return 0;
}

// Returns true, with the arrival time, only for the config message with exactly this wParam and
// lParam. That message is consumed and every other one is dispatched.
bool WaitForMessage(WPARAM wParam, LPARAM lParam, double timeoutMs, double* arrivedMs) {
    double end = NowMs() + timeoutMs;
    while (NowMs() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == kConfigMessage && msg.wParam == wParam && msg.lParam == lParam) {
                *arrivedMs = NowMs();
                return true;
            }
            DispatchMessageW(&msg);
        }
    }
    return false;
}

// Loads the settings, replaces each profile's program path (an empty path unlinks it) and saves
// them.
void LinkProfiles(const std::wstring (&paths)[4]) {
    auto block = std::make_unique<SettingsBlock>();
    LoadSettings(*block);
    for (int p = 0; p < 4; ++p)
        SetFieldText(block->profiles[p].GameFile, paths[p]);
    SaveSettings(*block);
}

int Latency(int rounds) {
    HWND service = FindWindowW(nullptr, kServiceWindowTitle);
    if (!service) {
        std::fprintf(stderr, "no service window\n");
        return 1;
    }
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kStopEvent);
    // Another program holds the foreground first.
    std::wstring self = OwnPath();
    // A copy of this executable under another name, so the hold helper's window belongs to an
    // image path other than the linked one.
    std::wstring other = self.substr(0, self.find_last_of(L'\\') + 1) + L"bench_other_program.exe";
    CopyFileW(self.c_str(), other.c_str(), FALSE);
    HANDLE otherProcess = Spawn(other, L"hold");
    HWND window = MakeWindow(kConfigWindowTitle);
    Pump(500);
    HWND otherWindow = FindWindowW(nullptr, L"Tremo bench other program");
    if (!otherWindow) {
        std::fprintf(stderr, "the other program's window did not appear\n");
        return 1;
    }
    SetForegroundWindow(otherWindow);
    Pump(300);

    // Only profile 1 is linked, to this executable, matching the (1, 20) message each round waits
    // for.
    const std::wstring linked[4] = {L"", self, L"", L""};
    LinkProfiles(linked);
    double done = 0;
    // Posting (0, 0) and waiting up to 30 s for (0, 1) lets the service's apply end before any
    // round is timed.
    PostMessageW(service, kConfigMessage, 0, 0);
    if (!WaitForMessage(0, 1, 30000, &done)) {
        std::fprintf(stderr, "the apply did not end\n");
        return 1;
    }
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        SetForegroundWindow(otherWindow);
        Pump(300);
        // Each round moves the foreground away and posts (2, 0), with 300 ms pauses around it, so
        // every round starts from the same state.
        PostMessageW(service, kConfigMessage, 2, 0);
        Pump(300);
        double start = NowMs();
        SetForegroundWindow(window);
        double arrived = 0;
        // A sample runs from just before this window takes the foreground to the arrival of (1,
        // 20); a round without it within 3 s is reported and left out.
        if (WaitForMessage(1, 20, 3000, &arrived))
            samples.push_back(arrived - start);
        else
            std::printf("round %d: no switch within 3 s\n", i);
    }
    SetForegroundWindow(otherWindow);
    const std::wstring none[4] = {L"", L"", L"", L""};
    // Unlinks every profile and applies again, so the service is left without the bench's link.
    LinkProfiles(none);
    PostMessageW(service, kConfigMessage, 0, 0);
    WaitForMessage(0, 1, 30000, &done);
    SetEvent(stop);
    WaitForSingleObject(otherProcess, 5000);
    DeleteFileW(other.c_str());
    DestroyWindow(window);
    if (samples.empty())
        return 1;
    // The service saves the settings between sending the command and posting 1224: that
    // part of the figure is timed here on the same files, as the service saves (the files
    // loaded, its own fields set, saved).
    auto block = std::make_unique<SettingsBlock>();
    // Five saves averaged, each setting only CurrentProfile to 1.
    double saveStart = NowMs();
    for (int i = 0; i < 5; ++i)
        UpdateSettings(*block, [](SettingsBlock& files) { files.CurrentProfile = 1; });
    double saveMs = (NowMs() - saveStart) / 5;
    // Sorted so the median is the middle element and the maximum the last; with an even count the
    // upper middle is taken (4 samples give index 2).
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples)
        sum += s;
    std::printf("foreground -> 1224 (1, 20): %zu rounds, mean %.1f ms, median %.1f ms, max %.1f ms\n",
                samples.size(), sum / static_cast<double>(samples.size()), samples[samples.size() / 2],
                samples.back());
    std::printf("of which the save (UpdateSettings, after the command is sent): %.1f ms\n", saveMs);
    return 0;
}

// Links four programs that are not running, applies once, and returns 0 only if the (0, 1) answer
// arrives within 30 s.
int IdleLink() {
    const std::wstring paths[4] = {L"C:\\Games\\First\\first.exe", L"C:\\Games\\Second\\second.exe",
                                   L"C:\\Games\\Third\\third.exe", L"C:\\Games\\Fourth\\fourth.exe"};
    LinkProfiles(paths);
    HWND service = FindWindowW(nullptr, kServiceWindowTitle);
    if (!service)
        return 1;
    HWND window = MakeWindow(kConfigWindowTitle);
    PostMessageW(service, kConfigMessage, 0, 0);
    double done = 0;
    bool ok = WaitForMessage(0, 1, 30000, &done);
    DestroyWindow(window);
    return ok ? 0 : 1;
}

} // namespace

// The sleep and hold modes are the helpers that Spawn starts. An unknown mode prints the usage and
// returns 2.
int wmain(int argc, wchar_t** argv) {
    std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"sleep")
        return Sleeper();
    if (mode == L"hold")
        return Hold();
    if (mode == L"checks" && argc > 2) {
        // Diagnostics are discarded for the whole checks run, so the walk's per-process lines
        // produce no output.
        SetDiagSink(DiscardDiag);
        std::vector<int> counts;
        for (int i = 3; i < argc; ++i)
            counts.push_back(_wtoi(argv[i]));
        // ROUNDS is argv[2] and the counts start at argv[3]. When none are given, 0, 20 and 200
        // extra processes are used.
        if (counts.empty())
            counts = {0, 20, 200};
        return Checks(_wtoi(argv[2]), counts);
    }
    if (mode == L"latency")
        return Latency(argc > 2 ? _wtoi(argv[2]) : 10);
    if (mode == L"idle-link")
        return IdleLink();
    std::fprintf(stderr, "usage: tremo_bench checks ROUNDS [N...] | latency ROUNDS | idle-link\n");
    return 2;
}
