// The macro manager from a click to shown: a button's press and release are
// posted, its click runs the manager as the main window's macro button does,
// and the clock stops when the manager has painted itself and its controls.
// Rounds with an empty store and with a full one (99 macros of 50 events);
// median, min and max per case (docs/benchmarks.md).
//
//   macro_manager_bench.exe [rounds]
#include "config/keys/macro_store.h"
#include "config/keys/win32/dlg_macro_man.h"
#include "config/skin/win32/bitmap_btn.h"
#include "settings/text_utf16.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The manager, with a stopwatch at its first complete paint.
class TimedManager : public CDlgMacroMan {
public:
    TimedManager() : CDlgMacroMan(nullptr) {}
    double shownAt = 0;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        const LRESULT r = CDlgMacroMan::OnMessage(msg, wp, lp);
        if (msg == WM_PAINT && shownAt == 0) {
            // The controls paint after their parent: what is still due is painted now.
            RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            shownAt = NowMs();
            PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        }
        return r;
    }
};

constexpr UINT kNextRound = WM_APP + 1;

class BenchWindow : public CDialog {
public:
    explicit BenchWindow(int rounds) : rounds_(rounds) {}
    struct Case {
        const char* name;
        int macros;
        std::vector<double> ms;
    };
    std::vector<Case> cases{{"empty store", 0, {}}, {"99 macros of 50 events", kMaxManagerMacros, {}}};

protected:
    bool OnInitDialog() override {
        SetWindowPos(hwnd_, nullptr, 20, 20, 300, 120, SWP_NOZORDER);
        button_.Create(RECT{20, 20, 140, 52}, hwnd_);
        OnClick(button_.Handle(), [this] { RunManager(); });
        ShowWindow(hwnd_, SW_SHOW);
        PostMessageW(hwnd_, kNextRound, 0, 0);
        return true;
    }
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kNextRound) {
            NextRound();
            return 0;
        }
        return CDialog::OnMessage(msg, wp, lp);
    }

private:
    void FillStore(int macros) {
        TheMacroStore().Clear();
        for (int k = 0; k < macros; ++k) {
            MacroEntry e{};
            SetFieldText(e.MacroName, L"Macro " + std::to_wstring(k));
            e.RepeatCount = 1;
            e.EventCount = kMaxMacroEvents;
            for (int i = 0; i < kMaxMacroEvents; ++i)
                e.Events[i] = MacroEvent{static_cast<uint8_t>(4 + i % 26), static_cast<uint8_t>(1 + i % 2),
                                         static_cast<uint16_t>(i % 3 ? 0 : 120)};
            TheMacroStore().Append(e);
        }
    }
    void NextRound() {
        if (caseIndex_ >= cases.size()) {
            PostQuitMessage(0);
            return;
        }
        if (round_ == 0)
            FillStore(cases[caseIndex_].macros);
        clickedAt_ = NowMs();
        PostMessageW(button_.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        PostMessageW(button_.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    }
    void RunManager() {
        TimedManager manager;
        manager.Run(hwnd_);
        cases[caseIndex_].ms.push_back(manager.shownAt - clickedAt_);
        if (++round_ >= rounds_) {
            round_ = 0;
            ++caseIndex_;
        }
        PostMessageW(hwnd_, kNextRound, 0, 0);
    }

    int rounds_;
    int round_ = 0;
    size_t caseIndex_ = 0;
    double clickedAt_ = 0;
    CBitmapBtn button_;
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    BenchWindow window(rounds);
    DialogTemplate tpl(WS_POPUP | WS_CAPTION, 200, 80, L"macro manager bench");
    if (!window.CreateChild(tpl, nullptr)) {
        std::printf("the bench window could not be made\n");
        return 1;
    }
    RunMessageLoop();
    window.Destroy();
    std::printf("macro manager, click to shown (%d rounds each)\n", rounds);
    for (auto& c : window.cases) {
        if (c.ms.empty())
            continue;
        std::sort(c.ms.begin(), c.ms.end());
        std::printf("  %-24s median %6.1f ms  min %6.1f  max %6.1f\n", c.name, c.ms[c.ms.size() / 2],
                    c.ms.front(), c.ms.back());
    }
    return 0;
}
