// The main window as the program runs it, in a settings folder of its own, beside a
// stand-in for the service's window that records what it is asked and answers an
// apply as the service does. Driven from inside the window's loops (its own, the
// waiting dialog's, message boxes', the file dialog's) by thread-timer steps.
#include "base/window_messages.h"
#include "config/shell/palvex_state.h"
#include "config/shell/tests/win32/shared_objects.h"
#include "config/shell/tests/win32/window_steps.h"
#include "config/shell/win32/palvex_dlg.h"
#include "config/shell/win32/shared_settings_view.h"
#include "config/skin/tests/win32/test_windows.h"
#include "settings/factory_defaults.h"
#include "settings/lang_texts.h"
#include "settings/settings_files.h"
#include "settings/testing/temp_settings_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers an apply with (0, 1), sent to the window it finds by Palvex's title as the
// service finds it; with `failing`, (0, 40) first (the keyboard did not get it).
class StandInService : public CWindow {
public:
    // Makes an ownerless popup titled kServiceWindowTitle for the life of each fixture, and the
    // destructor destroys it, so requests sent to that title reach OnMessage and no window is left
    // over for the next test.
    StandInService() { CreateEx(0, kServiceWindowTitle, WS_POPUP, 0, 0, 10, 10, nullptr, 0); }
    ~StandInService() override { Destroy(); }

    // When false, OnMessage still counts each apply but sends nothing back, so a test can call
    // Answer itself at the moment it chooses.
    bool answer = true;
    // When true, Answer queues kConfigApplyFailed ahead of kConfigApplyDone, so the main window
    // sees the failure first and then the completion.
    bool failing = false;
    // Steps poll this count to learn that a request has arrived. Reset-applies count as well.
    int applies = 0;

    // Looks the target up by title on every call instead of keeping a handle, so a window that
    // took over the title would get the answer. Both messages are posted, so they arrive in order
    // through whichever loop is running at the time.
    void Answer() {
        HWND palvex = FindWindowW(nullptr, kConfigWindowTitle);
        if (failing)
            PostMessageW(palvex, kConfigMessage, 0, kConfigApplyFailed);
        PostMessageW(palvex, kConfigMessage, 0, kConfigApplyDone);
    }

protected:
    // Only kConfigMessage with lp 0 and wp equal to one of the two apply requests is counted. Any
    // other kConfigMessage gets 0 and no answer, and every other message goes to DefaultProc.
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg != kConfigMessage)
            return DefaultProc(msg, wp, lp);
        if (lp == 0 && (wp == kConfigRequestApply || wp == kConfigRequestResetApply)) {
            ++applies;
            if (answer)
                Answer();
        }
        return 0;
    }
};

// The step conditions treat a null handle from these as "that window is gone".
HWND Notice() { return FindOwnWindow(kNoticeWindowTitle); }
HWND Waiting() { return FindOwnWindow(kWaitingWindowTitle); }
bool NoticeShown() { return Notice() != nullptr; }

std::wstring NoticeText() {
    wchar_t text[600] = {};
    GetDlgItemTextW(Notice(), 0xFFFF, text, 600); // the message box's text
    return text;
}

// Posted rather than sent, so the box closes through its own loop after the current step has
// returned.
void CloseNotice() { PostMessageW(Notice(), WM_COMMAND, IDOK, 0); }

class MainWindow : public ::testing::Test {
protected:
    // Writes a settings set to the temporary folder, with profiles reset, profile 0 current and
    // KeyboardPlugIn 1. The settings folder and its config subfolder are made first so the save
    // can succeed. The window member already exists by now, but it only reads these files when Run
    // starts it.
    void SetUp() override {
        auto block = std::make_unique<SettingsBlock>();
        ResetAllProfiles(*block);
        block->CurrentProfile = 0;
        block->tail.KeyboardPlugIn = 1;
        folder.Files().CreateFolder(SettingsFolder());
        folder.Files().CreateFolder(SettingsFolder() + L"config\\");
        ASSERT_EQ(SaveSettings(*block), 1);
    }

    // Steps run from inside the window's loop. If that loop ends while steps are still queued,
    // StepsDone is false and the test fails, so a window that quits too early cannot pass
    // unnoticed.
    INT_PTR Run(std::vector<Step> steps) {
        RunSteps(std::move(steps));
        const INT_PTR result = window->Run();
        EndSteps();
        EXPECT_TRUE(StepsDone()) << "the window ended before its steps did";
        return result;
    }

    HWND Main() const { return window->Handle(); }
    // True only when nothing modal is over the main window: it is enabled and neither a notice nor
    // the waiting dialog can be found. In that state a posted click is handled by the main window
    // itself.
    bool Alone() const { return Main() && IsWindowEnabled(Main()) && !Notice() && !Waiting(); }
    void Click(int textId) {
        // Texts() holds text 101 at index 0, so kOk (111) looks up entry 10 and the button is
        // found by that caption. The click is posted with the button's handle in lParam, so it
        // runs after the step returns.
        HWND button = ButtonWithCaption(Main(), (*window->Texts())[static_cast<size_t>(textId - 101)]);
        ASSERT_NE(button, nullptr) << "no button of text " << textId;
        PostMessageW(Main(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
    Step ClickWhenAlone(int textId) {
        return {[this] { return Alone(); }, [this, textId] { Click(textId); }};
    }
    // Until the stand-in was asked for this many applies and the waiting dialog went.
    Step AppliesDone(int count) {
        // count is captured when the step is built, so AppliesDone(service.applies + 1) means one
        // more apply than had arrived at that moment.
        return {[this, count] { return service.applies >= count && Alone(); }, [] {}};
    }
    // Reads the files back into a fresh block, so the checks see only what reached disk and not
    // the window's working copy.
    ProfileRecord Saved(int p) {
        auto block = std::make_unique<SettingsBlock>();
        LoadSettings(*block);
        return block->profiles[p];
    }

    static constexpr int kOk = 111, kApply = 112, kCancel = 113, kImport = 106;

    // Members are destroyed in reverse order, so the window goes first, then the service window,
    // then the settings folder.
    TempSettingsFolder folder;
    StandInService service;
    std::unique_ptr<CPalvexDlg> window = std::make_unique<CPalvexDlg>();
};

// Refuses to make the waiting dialog: the one popup the main window owns while no
// message box is up.
HWND g_refuseOwner = nullptr;
// A WH_CBT hook that returns nonzero for HCBT_CREATEWND cancels the creation. Only top-level
// windows whose parent is g_refuseOwner are refused; child controls and every other window go on
// to the next hook.
LRESULT CALLBACK RefuseWaiting(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
        if (cs->hwndParent == g_refuseOwner && !(cs->style & WS_CHILD))
            return 1;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(MainWindow, OkQuitsOnlyOnceTheSettingsAreSaved) {
    HHOOK hook = nullptr;
    const INT_PTR result = Run({
        {[this] { return Alone(); },
         [&] {
             EditedProfileRecord().iRGBRed = 77;
             g_refuseOwner = Main();
             // Hooks this thread only, so only windows the test thread creates are checked.
             hook = SetWindowsHookExW(WH_CBT, RefuseWaiting, nullptr, GetCurrentThreadId());
             Click(kOk); // its waiting dialog cannot be made: nothing is saved
         }},
        {[this] { return Alone(); },
         [&] {
             // Unhooked before the second OK so that its waiting dialog can be made and the apply
             // goes through.
             UnhookWindowsHookEx(hook);
             hook = nullptr;
             EXPECT_EQ(service.applies, 0);
             EXPECT_NE(Saved(0).iRGBRed, 77);
             Click(kOk);
         }},
    });
    // Reached with a live hook only if the window ended before the second step ran. Removing it
    // here keeps it from affecting later tests.
    if (hook)
        UnhookWindowsHookEx(hook);
    EXPECT_EQ(result, -1) << "OK ends the program with the quit message";
    EXPECT_EQ(service.applies, 1);
    EXPECT_EQ(Saved(0).iRGBRed, 77) << "the second OK saved before it quit";
}

// Makes the stand-in answer "finished" before the waiting dialog's own request is
// in the main window's queue, as a late answer to an earlier apply would.
HWND g_strayTarget = nullptr;
// Fires on the first top-level window created under g_strayTarget, then clears it, so only one
// stray answer is posted each time it is armed. The answer is posted during that creation, so it
// is already queued when the dialog starts waiting.
LRESULT CALLBACK PostStrayAnswer(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND && g_strayTarget) {
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
        if (cs->hwndParent == g_strayTarget && !(cs->style & WS_CHILD)) {
            PostMessageW(g_strayTarget, kConfigMessage, 0, kConfigApplyDone);
            g_strayTarget = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(MainWindow, AnAnswerBeforeTheRequestDoesNotEndTheWait) {
    // The service window only counts this apply. The second step answers by hand once the apply
    // has arrived.
    service.answer = false;
    HHOOK hook = nullptr;
    bool waitedForTheService = false;
    Run({
        {[this] { return Alone(); },
         [&] {
             g_strayTarget = Main();
             hook = SetWindowsHookExW(WH_CBT, PostStrayAnswer, nullptr, GetCurrentThreadId());
             Click(kApply);
         }},
        {[this] { return service.applies == 1; },
         [&] {
             UnhookWindowsHookEx(hook);
             hook = nullptr;
             // Had the stray answer ended the wait, Waiting() would already be null here.
             waitedForTheService = Waiting() != nullptr;
             service.Answer();
         }},
        ClickWhenAlone(kCancel),
    });
    if (hook)
        UnhookWindowsHookEx(hook);
    EXPECT_TRUE(waitedForTheService) << "the stray answer closed the waiting dialog";
}

TEST_F(MainWindow, TheFailureNoticeIsShownOnlyForAnOutstandingApply) {
    service.failing = true;
    bool strayShown = true, mainFound = false;
    std::wstring told;
    Run({
        {[this] { return Alone(); }, [this] { PostMessageW(Main(), kConfigMessage, 0, kConfigApplyFailed); }},
        {nullptr,
         [&] {
             // The stray notice was handled before this tick: a box would be up by now.
             strayShown = NoticeShown();
             // Closing any notice keeps the later steps' Alone condition reachable.
             if (strayShown)
                 CloseNotice();
         }},
        ClickWhenAlone(kApply),
        {NoticeShown,
         [&] {
             told = NoticeText();
             // While the notice is up, a search by title as the service makes it must still land
             // on the main window and not on the box.
             mainFound = FindWindowW(nullptr, kConfigWindowTitle) == Main();
             CloseNotice();
         }},
        ClickWhenAlone(kCancel),
    });
    EXPECT_FALSE(strayShown) << "a (0, 40) with no apply outstanding raised a notice";
    EXPECT_EQ(told, LangText(119));
    EXPECT_TRUE(mainFound) << "the service's search by title found the notice, not the main window";
}

TEST_F(MainWindow, TheServicesNoticesReachItUnderAMessageBoxAndAFileDialog) {
    int underBox = -1, underDialog = -1;
    Run({
        {[this] { return Alone(); },
         [this] {
             WorkingCopy().profiles[0].iRGBRed = 5;
             folder.Files().FailWritesContaining(L"Default0");
             Click(kApply); // the save fails: a notice
         }},
        {NoticeShown,
         [] {
             // Sent the way the service sends it, by title and posted, while the message box's
             // loop is running. The check expects CurrentProfile to become 2.
             PostMessageW(FindWindowW(nullptr, kConfigWindowTitle), kConfigMessage, 2, kConfigProfileChanged);
         }},
        {[] { return WorkingCopy().CurrentProfile == 2 || !NoticeShown(); },
         [&] {
             // The condition also gives way when the notice closes, so a switch that never
             // happened records the old profile and fails the check instead of hanging.
             underBox = WorkingCopy().CurrentProfile;
             CloseNotice();
         }},
        {[this] { return Alone(); },
         [this] {
             folder.Files().FailWritesContaining(L"");
             Click(kImport);
         }},
        {[] { return FindOwnWindow(L"Open") != nullptr; },
         [] {
             // The same switch, to profile 1, while the file dialog's loop is running.
             PostMessageW(FindWindowW(nullptr, kConfigWindowTitle), kConfigMessage, 1, kConfigProfileChanged);
         }},
        {[] { return WorkingCopy().CurrentProfile == 1 || !FindOwnWindow(L"Open"); },
         [&] {
             underDialog = WorkingCopy().CurrentProfile;
             PostMessageW(FindOwnWindow(L"Open"), WM_COMMAND, IDCANCEL, 0);
         }},
        {[] { return !FindOwnWindow(L"Open"); }, [this] { Click(kCancel); }},
    });
    EXPECT_EQ(underBox, 2);
    EXPECT_EQ(underDialog, 1);
}

TEST_F(MainWindow, AMacroStoreThatCannotBeSavedAtApplyIsTold) {
    std::wstring told;
    Run({
        {[this] { return Alone(); },
         [this] {
             // Only the macro store's save fails, so the notice must be the macro one and the
             // apply must still go to the service.
             folder.Files().FailWritesContaining(L"sequence.dat");
             Click(kApply);
         }},
        {NoticeShown,
         [&] {
             told = NoticeText();
             CloseNotice();
         }},
        ClickWhenAlone(kCancel),
    });
    EXPECT_EQ(service.applies, 1) << "the settings files hold the macros: the apply goes on";
    EXPECT_EQ(told, LangText(926));
}

// ------------------------------------------------------------ the shared view

TEST_F(MainWindow, TheSharedViewIsReadAtStartAndWrittenOnlyOnceTheFilesHoldTheApply) {
    // Made before the window runs, so the window finds the section at start. fresh confirms that
    // no other holder left a section of that name open.
    SharedObjects shared(sizeof(SettingsBlock));
    ASSERT_TRUE(shared.fresh);
    LoadSettings(shared.Block());
    // Profile 1's green differs from the files only in the view, so startGreen shows whether the
    // start read the view.
    shared.Block().profiles[1].iRGBGreen = 123;
    shared.Block().tail.KeyboardPlugIn = 1;
    int startGreen = 0, viewRedAfterFailure = 0;
    Run({
        {[this] { return Alone(); },
         [&] {
             startGreen = WorkingCopy().profiles[1].iRGBGreen;
             WorkingCopy().profiles[0].iRGBRed = 77;
             folder.Files().FailWritesContaining(L"Default0");
             Click(kApply);
         }},
        {NoticeShown,
         [&] {
             // Read while the failure notice is up, before the retry, to show that a failed save
             // leaves the view untouched.
             viewRedAfterFailure = shared.Block().profiles[0].iRGBRed;
             CloseNotice();
         }},
        {[this] { return Alone(); }, [this] { folder.Files().FailWritesContaining(L""); }},
        ClickWhenAlone(kApply),
        AppliesDone(1),
        ClickWhenAlone(kCancel),
    });
    EXPECT_EQ(startGreen, 123) << "the start read the view";
    EXPECT_NE(viewRedAfterFailure, 77) << "the view took edits the files did not";
    EXPECT_EQ(shared.Block().profiles[0].iRGBRed, 77) << "the view takes a saved apply";
    EXPECT_EQ(shared.Block().profiles[1].iRGBGreen, 123);
}

TEST_F(MainWindow, AViewNotReadAtStartIsNeverWritten) {
    enum class Mutex { Free, Held, Abandoned, None };
    const struct {
        const char* what;
        size_t bytes;
        Mutex mutex;
    } cases[] = {
        {"no mutex", sizeof(SettingsBlock), Mutex::None},
        {"a mutex held all along (the wait ends at its limit)", sizeof(SettingsBlock), Mutex::Held},
        {"an abandoned mutex", sizeof(SettingsBlock), Mutex::Abandoned},
        {"a section of one page", 4096, Mutex::Free},
    };
    // Each case writes a different red (71 to 74), so a value left over from the case before
    // cannot satisfy the check.
    int red = 70;
    for (const auto& c : cases) {
        ++red;
        window.reset(); // and with it the view of the case before
        SharedObjects shared(c.bytes, c.mutex != Mutex::None);
        ASSERT_TRUE(shared.fresh) << c.what;
        // Fills the whole section with one byte so that AllBytes can later show whether anything
        // was written to it.
        std::memset(shared.view.get(), 0x5A, c.bytes);
        std::unique_ptr<MutexHolder> holder;
        // Held keeps the mutex on the holder's thread for the whole run. Abandoned ends that
        // thread while it holds the mutex.
        if (c.mutex == Mutex::Held || c.mutex == Mutex::Abandoned)
            holder = std::make_unique<MutexHolder>(shared.mutex.get(), c.mutex == Mutex::Abandoned);
        // Built only after the shared objects exist, because the view is looked for when the
        // window starts.
        window = std::make_unique<CPalvexDlg>();
        int startGreen = 0;
        Run({
            {[this] { return Alone(); },
             [&] {
                 startGreen = WorkingCopy().profiles[1].iRGBGreen;
                 WorkingCopy().profiles[0].iRGBRed = red;
             }},
            ClickWhenAlone(kApply),
            AppliesDone(service.applies + 1),
            ClickWhenAlone(kCancel),
        });
        // The view was not read, so the start must have come from the files.
        EXPECT_EQ(startGreen, Saved(1).iRGBGreen) << c.what << ": the files were loaded";
        EXPECT_EQ(Saved(0).iRGBRed, red) << c.what;
        // The destructor signals the holder thread and joins it, so no thread outlives its case.
        holder.reset();
        EXPECT_TRUE(AllBytes(shared.view.get(), c.bytes, 0x5A)) << c.what << ": the view was written";
    }
}

} // namespace
