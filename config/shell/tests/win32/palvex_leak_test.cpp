// Every window of the configuration program, opened and closed a hundred times,
// leaves the process's GDI objects, USER objects and windows as they were, and
// keeps one entry per text id in each of its text arrays. Each modal dialog is
// painted and then ended from inside its own loop, through a message posted before
// it ran, by a click on one of its buttons (or, for the waiting dialog, by the
// WM_CLOSE the main window posts when its request arrives).
#include "base/window_messages.h"
#include "config/keys/win32/dlg_key_assi.h"
#include "config/keys/win32/dlg_macro_ctrl_panel.h"
#include "config/panels/win32/dlg_adv_ctrl_panel.h"
#include "config/panels/win32/dlg_light_ctrl_panel.h"
#include "config/shell/palvex_state.h"
#include "config/shell/win32/dlg_main_ctrl_panel.h"
#include "config/shell/win32/dlg_waitting.h"
#include "config/shell/win32/dlg_warning.h"
#include "config/shell/tests/win32/window_steps.h"
#include "config/shell/win32/palvex_dlg.h"
#include "config/skin/tests/win32/gui_objects.h"
#include "settings/factory_defaults.h"
#include "settings/lang_texts.h"
#include "settings/settings_files.h"
#include "settings/testing/temp_settings_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kOpenings = 100;
// Openings before the first count: the system's one-time caches (fonts, classes).
constexpr int kWarmUp = 3;
// A few objects of the system's own may appear meanwhile; a leak per opening shows a hundred.
constexpr long kSlack = 16;
constexpr UINT kDrive = WM_APP + 40;
constexpr UINT_PTR kGuardTimer = 7;
constexpr UINT kGuardMs = 15000;

void PaintNow(HWND w) { RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

std::wstring TextOf(const CSkinnedDialog& window, size_t index) {
    const std::vector<std::wstring>* texts = window.Texts();
    return texts && index < texts->size() ? (*texts)[index] : std::wstring();
}

// A click as the user makes it: press and release over the button.
void Click(HWND button) {
    ASSERT_NE(button, nullptr);
    SendMessageW(button, BM_CLICK, 0, 0);
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Stands in for the main window under the dialogs: it owns them, runs the steps
// posted to it from inside their loops, and answers the waiting dialog's request
// as the main window does, by posting WM_CLOSE to it. A dialog still open after
// a time limit is closed and the opening counts as failed.
class Driver : public CWindow {
public:
    Driver() {
        CreateEx(0, L"leak test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 785, 480, nullptr, 0);
    }
    ~Driver() override { Destroy(); }

    // Runs step once the next modal loop takes the message out.
    void Schedule(std::function<void()> step) {
        steps_.push_back(std::move(step));
        PostMessageW(hwnd_, kDrive, 0, 0);
    }
    // Starts the time limit for one opening of the window handle returns.
    void Guard(std::function<HWND()> open) {
        open_ = std::move(open);
        timedOut = false;
        SetTimer(hwnd_, kGuardTimer, kGuardMs, nullptr);
    }
    void EndGuard() { KillTimer(hwnd_, kGuardTimer); }

    CDlgWaitting* waiting = nullptr;
    int waitingRequests = 0;
    WPARAM lastWaitingMode = 0;
    bool timedOut = false;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kDrive && !steps_.empty()) {
            std::function<void()> step = std::move(steps_.front());
            steps_.pop_front();
            step();
            return 0;
        }
        if (msg == kConfigMessage && lp == kConfigWaitingStarted && waiting && waiting->Handle()) {
            ++waitingRequests;
            lastWaitingMode = wp;
            PaintNow(waiting->Handle());
            PostMessageW(waiting->Handle(), WM_CLOSE, 0, 0);
            return 0;
        }
        if (msg == WM_TIMER && wp == kGuardTimer) {
            KillTimer(hwnd_, kGuardTimer);
            timedOut = true;
            if (HWND open = open_ ? open_() : nullptr)
                PostMessageW(open, WM_CLOSE, 0, 0);
            return 0;
        }
        return DefaultProc(msg, wp, lp);
    }

private:
    std::deque<std::function<void()>> steps_;
    std::function<HWND()> open_;
};

struct TextArray {
    const char* what;
    const std::vector<std::wstring>* texts;
    size_t ids;
};

// One kind of window, opened and closed again and again.
class LeakSubject {
public:
    virtual ~LeakSubject() = default;
    // Opens the window once, lets it paint, ends it and checks how it ended.
    virtual void OpenAndClose(Driver& driver, int round) = 0;
    // The text arrays the window fills, each with the number of ids it is filled from.
    virtual std::vector<TextArray> Texts() const = 0;
};

TextArray TextsOf(const char* what, const CSkinnedDialog& window) {
    return TextArray{what, window.Texts(), static_cast<size_t>(window.TextCount())};
}

class WarningSubject : public LeakSubject {
public:
    explicit WarningSubject(CDlgWarning::Mode mode) : mode_(mode) {}
    void OpenAndClose(Driver& driver, int round) override {
        // OK, Cancel and the close button in turn.
        const int which = round % 3;
        driver.Schedule([this, which] {
            PaintNow(dialog_.Handle());
            const std::wstring caption = which == 0   ? TextOf(dialog_, 2)
                                         : which == 1 ? TextOf(dialog_, 3)
                                                      : L"";
            Click(ButtonWithCaption(dialog_.Handle(), caption));
        });
        driver.Guard([this] { return dialog_.Handle(); });
        const bool confirmed = dialog_.Ask(mode_, driver.Handle());
        driver.EndGuard();
        EXPECT_FALSE(driver.timedOut) << "round " << round;
        EXPECT_EQ(confirmed, which == 0) << "round " << round;
        EXPECT_EQ(TextOf(dialog_, 0), LangText(mode_ == CDlgWarning::kDeleteMacro ? 1000 : 700));
    }
    std::vector<TextArray> Texts() const override { return {TextsOf("warning", dialog_)}; }

private:
    CDlgWarning::Mode mode_;
    CDlgWarning dialog_;
};

class WaitingSubject : public LeakSubject {
public:
    void OpenAndClose(Driver& driver, int round) override {
        // One member object run again for every apply, as the main window does.
        const auto mode = round % 2 ? CDlgWaitting::kResetAndApply : CDlgWaitting::kApply;
        const int before = driver.waitingRequests;
        driver.waiting = &dialog_;
        driver.Guard([this] { return dialog_.Handle(); });
        dialog_.Run(mode, driver.Handle());
        driver.EndGuard();
        driver.waiting = nullptr;
        EXPECT_FALSE(driver.timedOut) << "round " << round;
        EXPECT_EQ(driver.waitingRequests, before + 1) << "round " << round;
        EXPECT_EQ(driver.lastWaitingMode, static_cast<WPARAM>(mode));
    }
    std::vector<TextArray> Texts() const override { return {TextsOf("waiting", dialog_)}; }

private:
    CDlgWaitting dialog_;
};

class KeyAssignmentSubject : public LeakSubject {
public:
    void OpenAndClose(Driver& driver, int round) override {
        const int position = round % kKeyPositionCount;
        const int which = round % 3; // OK, Cancel, close
        driver.Schedule([this, &driver, which] {
            PaintNow(dialog_.Handle());
            // The key A, as the capture hook reports it; the click comes after it.
            PostMessageW(dialog_.Handle(), kKeyCaptureMessage, 'A', 0);
            driver.Schedule([this, which] {
                const std::wstring caption = which == 0   ? TextOf(dialog_, 4)
                                             : which == 1 ? TextOf(dialog_, 5)
                                                          : L"";
                Click(ButtonWithCaption(dialog_.Handle(), caption));
            });
        });
        driver.Guard([this] { return dialog_.Handle(); });
        const INT_PTR result = dialog_.Run(driver.Handle(), position, StandardLayout[position]);
        driver.EndGuard();
        EXPECT_FALSE(driver.timedOut) << "round " << round;
        const INT_PTR expected[] = {CDlgKeyAssi::kOk, CDlgKeyAssi::kCancel, CDlgKeyAssi::kClosed};
        EXPECT_EQ(result, expected[which]) << "round " << round;
        EXPECT_EQ(dialog_.CapturedUsage(), 0x04) << "round " << round;
    }
    std::vector<TextArray> Texts() const override { return {TextsOf("key assignment", dialog_)}; }

private:
    CDlgKeyAssi dialog_;
};

// A page of the main window, made and destroyed on the driver as the main window
// makes it (hidden, then shown) and told to show the settings.
template <typename Page> class PageSubject : public LeakSubject {
public:
    template <typename... Args>
    explicit PageSubject(const char* name, Args&&... args)
        : name_(name), page_(std::forward<Args>(args)...) {}
    void OpenAndClose(Driver& driver, int round) override {
        ASSERT_TRUE(page_.Create(driver.Handle(), RECT{0, 100, 785, 367})) << "round " << round;
        page_.Refresh();
        ShowWindow(page_.Handle(), SW_SHOW);
        PaintNow(page_.Handle());
        page_.Destroy();
        EXPECT_EQ(page_.Handle(), nullptr);
    }
    std::vector<TextArray> Texts() const override {
        if (!page_.Texts())
            return {};
        return {TextsOf(name_, page_)};
    }

private:
    const char* name_;
    Page page_;
};

// The main window, as the program runs it, in a settings folder of its own and
// with a window under the service's title, so that it starts nothing.
class MainWindowSubject : public LeakSubject {
public:
    MainWindowSubject() {
        SettingsBlock block{};
        ResetAllProfiles(block);
        block.tail.KeyboardPlugIn = 1;
        folder_.Files().CreateFolder(folder_.AppData());
        folder_.Files().CreateFolder(SettingsFolder());
        folder_.Files().CreateFolder(SettingsFolder() + L"config\\");
        EXPECT_EQ(SaveSettings(block), 1);
        service_.CreateEx(0, kServiceWindowTitle, WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    }
    ~MainWindowSubject() override { service_.Destroy(); }
    void OpenAndClose(Driver& driver, int round) override {
        // A fresh window every time, as every start of the program makes one.
        auto window = std::make_unique<CPalvexDlg>();
        CPalvexDlg* w = window.get();
        driver.Schedule([w, round] {
            w->ShowPanel(round % CPalvexDlg::kPanelCount);
            PaintNow(w->Handle());
            Click(ButtonWithCaption(w->Handle(), TextOf(*w, 113 - 101))); // Cancel
        });
        driver.Guard([w] { return w->Handle(); });
        const INT_PTR result = window->Run();
        driver.EndGuard();
        EXPECT_FALSE(driver.timedOut) << "round " << round;
        EXPECT_EQ(result, IDCANCEL) << "round " << round;
        last_ = std::move(window);
    }
    std::vector<TextArray> Texts() const override {
        return {TextsOf("main window", *last_), TextArray{"key names", &KeyNameTexts(), 26}};
    }

private:
    TempSettingsFolder folder_;
    CWindow service_;
    std::unique_ptr<CPalvexDlg> last_;
};

struct LeakCase {
    const char* name;
    std::function<std::unique_ptr<LeakSubject>()> make;
};

// Test names carry the case's name, not its bytes.
void PrintTo(const LeakCase& c, std::ostream* os) { *os << c.name; }

class PalvexLeak : public testing::TestWithParam<LeakCase> {};

TEST_P(PalvexLeak, AHundredOpeningsLeaveNothingBehind) {
    Driver driver;
    ASSERT_NE(driver.Handle(), nullptr);
    std::unique_ptr<LeakSubject> subject = GetParam().make();
    for (int i = 0; i < kWarmUp; ++i)
        subject->OpenAndClose(driver, i);
    Pump();
    const long gdiBefore = GdiObjectCount(), userBefore = UserObjectCount(), windowsBefore = WindowCount();
    for (int i = 0; i < kOpenings; ++i) {
        subject->OpenAndClose(driver, kWarmUp + i);
        if (testing::Test::HasFailure())
            break;
    }
    Pump();
    const long gdiAfter = GdiObjectCount(), userAfter = UserObjectCount(), windowsAfter = WindowCount();
    EXPECT_LE(gdiAfter, gdiBefore + kSlack) << "GDI objects before " << gdiBefore << ", after " << gdiAfter;
    EXPECT_LE(userAfter, userBefore + kSlack)
        << "USER objects before " << userBefore << ", after " << userAfter;
    EXPECT_EQ(windowsAfter, windowsBefore);
    for (const TextArray& t : subject->Texts()) {
        ASSERT_NE(t.texts, nullptr) << t.what;
        EXPECT_EQ(t.texts->size(), t.ids) << t.what << " texts";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, PalvexLeak,
    testing::Values(
        LeakCase{"WarningFactoryReset",
                 [] { return std::make_unique<WarningSubject>(CDlgWarning::kFactoryReset); }},
        LeakCase{"WarningDeleteMacro",
                 [] { return std::make_unique<WarningSubject>(CDlgWarning::kDeleteMacro); }},
        LeakCase{"Waiting", [] { return std::make_unique<WaitingSubject>(); }},
        LeakCase{"KeyAssignment", [] { return std::make_unique<KeyAssignmentSubject>(); }},
        LeakCase{"KeyPage", [] { return std::make_unique<PageSubject<CDlgMainCtrlPanel>>("key page"); }},
        LeakCase{"MacroPage",
                 [] {
                     return std::make_unique<PageSubject<CDlgMacroCtrlPanel>>("macro page",
                                                                              [](HWND) { return false; });
                 }},
        LeakCase{"AdvancedPage",
                 [] { return std::make_unique<PageSubject<CDlgAdvCtrlPanel>>("advanced page"); }},
        LeakCase{"LightingPage",
                 [] { return std::make_unique<PageSubject<CDlgLightCtrlPanel>>("lighting page"); }},
        LeakCase{"MainWindow", [] { return std::make_unique<MainWindowSubject>(); }}),
    [](const testing::TestParamInfo<LeakCase>& info) { return std::string(info.param.name); });

} // namespace
