// The profile manager as a window: run modally over a stand-in main window and
// driven from inside its loop (and the file dialog's) by thread timers.
#include "base/window_messages.h"
#include "config/shell/palvex_state.h"
#include "config/shell/profile_manager.h"
#include "config/shell/win32/dlg_profile_man.h"
#include "config/shell/tests/win32/window_steps.h"
#include "config/skin/tests/win32/test_windows.h"
#include "settings/factory_defaults.h"
#include "settings/text_utf16.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// DialogAlone is true only when the manager is up with no file dialog over it, which is the state
// in which its own buttons take clicks.
HWND Dialog() { return FindOwnWindow(kProfileWindowTitle); }
HWND OpenDialog() { return FindOwnWindow(L"Open"); }
bool DialogAlone() { return Dialog() && !OpenDialog(); }
bool OpenDialogShown() { return OpenDialog() != nullptr; }

std::wstring TextOf(HWND hwnd) {
    // Sized to the length plus a terminator, then cut to the count GetWindowTextW copied, so the
    // string carries no trailing null and an empty control gives "".
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void ClickCaption(const wchar_t* caption) {
    HWND dialog = Dialog();
    HWND button = FindWindowExW(dialog, nullptr, L"Button", caption);
    ASSERT_NE(button, nullptr) << "no button " << caption;
    // Sent, not posted: the button's handler runs before ClickCaption returns, and for OK or
    // Cancel that ends the dialog's loop.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The browse button has no caption: it is the one button placed at the path box's right.
HWND BrowseButton() {
    // Walks every child button of the dialog, maps each one's screen rectangle into the dialog's
    // client coordinates, and returns the first with an empty caption whose top is below 100. It
    // returns null if none matches, which the browse test asserts against.
    for (HWND b = FindWindowExW(Dialog(), nullptr, L"Button", nullptr); b;
         b = FindWindowExW(Dialog(), b, L"Button", nullptr)) {
        RECT r;
        GetWindowRect(b, &r);
        MapWindowPoints(nullptr, Dialog(), reinterpret_cast<POINT*>(&r), 2);
        if (TextOf(b).empty() && r.top > 100)
            return b;
    }
    return nullptr;
}

void SetProfile(int p, const std::wstring& name, const std::wstring& program) {
    SetFieldText(WorkingCopy().profiles[p].ProFileName, name);
    SetFieldText(WorkingCopy().profiles[p].GameFile, program);
}

// Runs the dialog modally over a RecordingParent. Each fixture starts from reset profiles, with
// profile 1 current, named RACING and linked to racer.exe.
struct Fixture {
    RecordingParent main;
    CDlgProfileMan dialog;
    Fixture() {
        ResetAllProfiles(WorkingCopy());
        WorkingCopy().CurrentProfile = 1;
        SetProfile(1, L"RACING", L"C:\\Games\\racer.exe");
    }
    INT_PTR Run(int mode, std::vector<Step> steps) {
        RunSteps(std::move(steps));
        // Returns the dialog's own result. Unlike the main window's fixture, this does not check
        // that every step ran.
        const INT_PTR r = dialog.Run(main.Handle(), 1, mode);
        EndSteps();
        return r;
    }
};

std::wstring Name(int p) { return FieldText(WorkingCopy().profiles[p].ProFileName); }
std::wstring Program(int p) { return FieldText(WorkingCopy().profiles[p].GameFile); }

TEST(ProfileManagerWindow, EmptyModeWithOkClearsNameAndLink) {
    Fixture f;
    std::wstring shownName = L"?", shownPath = L"?";
    f.Run(kProfileManStartEmpty, {{DialogAlone,
                                   [&] {
                                       shownName = TextOf(f.dialog.NameBox());
                                       shownPath = TextOf(f.dialog.PathBox());
                                       // While the manager is modal its owner must be disabled;
                                       // the check after Run shows it is enabled again.
                                       EXPECT_FALSE(IsWindowEnabled(f.main.Handle()));
                                   }},
                                  {DialogAlone, [] { ClickCaption(L"OK"); }}});
    EXPECT_EQ(shownName, L"");
    EXPECT_EQ(shownPath, L"");
    EXPECT_EQ(Name(1), L"");
    EXPECT_EQ(Program(1), L"");
    EXPECT_TRUE(IsWindowEnabled(f.main.Handle()));
}

TEST(ProfileManagerWindow, CurrentModeWithCancelChangesNothing) {
    Fixture f;
    std::wstring shownName, shownPath;
    bool pathTyped = true;
    const INT_PTR r = f.Run(kProfileManEditCurrent, {{DialogAlone,
                                                      [&] {
                                                          shownName = TextOf(f.dialog.NameBox());
                                                          shownPath = TextOf(f.dialog.PathBox());
                                                          // The path box must be disabled so that only the
                                                          // browser can fill it. Typing OTHER into the name
                                                          // box tests that Cancel throws the edit away.
                                                          pathTyped = IsWindowEnabled(f.dialog.PathBox());
                                                          SetWindowTextW(f.dialog.NameBox(), L"OTHER");
                                                      }},
                                                     {DialogAlone, [] { ClickCaption(L"Cancel"); }}});
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(shownName, L"RACING");
    EXPECT_EQ(shownPath, L"C:\\Games\\racer.exe");
    EXPECT_FALSE(pathTyped); // filled by the browser only
    EXPECT_EQ(Name(1), L"RACING");
}

TEST(ProfileManagerWindow, TypedNamesAreCapitalsAndGoToTheProfileTheDialogOpenedFor) {
    Fixture f;
    f.Run(kProfileManEditCurrent, {{DialogAlone,
                                    [&] {
                                        // The keyboard switches profile meanwhile (1224 (3, 20)).
                                        WorkingCopy().CurrentProfile = 3;
                                        // Sent one WM_CHAR at a time so the edit box handles the
                                        // text as typing, and the stored name comes out in
                                        // capitals.
                                        for (wchar_t c : std::wstring(L"fps 2"))
                                            SendMessageW(f.dialog.NameBox(), WM_CHAR, c, 0);
                                    }},
                                   {DialogAlone, [] { ClickCaption(L"OK"); }}});
    EXPECT_EQ(Name(1), L"FPS 2");
    EXPECT_EQ(Program(1), L"C:\\Games\\racer.exe");
    EXPECT_EQ(Name(3), L"#4");
}

TEST(ProfileManagerWindow, TextsLongerThanTheirFieldsAreCutAndTerminated) {
    Fixture f;
    f.Run(kProfileManEditCurrent, {{DialogAlone,
                                    [&] {
                                        // 400 and 900 characters, both longer than their fields.
                                        // The checks expect each field cut to its maximum and a
                                        // zero in the slot just past it.
                                        SetWindowTextW(f.dialog.NameBox(), std::wstring(400, L'N').c_str());
                                        SetWindowTextW(f.dialog.PathBox(), std::wstring(900, L'p').c_str());
                                    }},
                                   {DialogAlone, [] { ClickCaption(L"OK"); }}});
    EXPECT_EQ(Name(1), std::wstring(kProfileNameMaxChars, L'N'));
    EXPECT_EQ(Program(1), std::wstring(kLinkedProgramMaxChars, L'p'));
    EXPECT_EQ(WorkingCopy().profiles[1].ProFileName[kProfileNameMaxChars], 0);
    EXPECT_EQ(WorkingCopy().profiles[1].GameFile[kLinkedProgramMaxChars], 0);
}

// ------------------------------------------------------------ the browser

struct Programs {
    std::wstring folder;
    // Makes three empty program files under the temporary folder. An existing folder is reused,
    // and CREATE_ALWAYS empties files left from an earlier run.
    Programs() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"profile-man-test\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        for (const wchar_t* name : {L"first.exe", L"second.exe", L"linked.exe"}) {
            HANDLE h =
                CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            CloseHandle(h);
        }
    }
};

// Types into the open dialog's file-name box and presses its Open button.
void ChooseInOpenDialog(const std::wstring& text) {
    HWND open = OpenDialog();
    ASSERT_NE(open, nullptr);
    SetDlgItemTextW(open, 0x47C, text.c_str()); // the file-name box
    // Posted so the step returns first. A folder path makes the dialog move into that folder, and
    // quoted names make a multiple selection.
    PostMessageW(open, WM_COMMAND, IDOK, 0);
}

TEST(ProfileManagerWindow, BrowsingTakesTheFirstOfSeveralFilesAndRefusesAProgramLinkedElsewhere) {
    Programs programs;
    Fixture f;
    // Profile 2 links to LINKED.EXE while the file on disk is linked.exe, so the refusal checked
    // later has to match paths whatever their case.
    SetProfile(2, L"OTHER", programs.folder + L"LINKED.EXE");
    bool ownersDisabled = false;
    std::wstring afterSeveral, nameAfterSeveral, afterLinked;
    // Because the message is sent, the file dialog runs inside the call. The steps that follow run
    // before browse() returns, and the lines after it read what was chosen.
    auto browse = [&] { SendMessageW(Dialog(), WM_COMMAND, 0, reinterpret_cast<LPARAM>(BrowseButton())); };
    f.Run(kProfileManStartEmpty,
          {{DialogAlone,
            [&] {
                ASSERT_NE(BrowseButton(), nullptr);
                browse(); // the next steps run inside the open dialog until it ends
                afterSeveral = TextOf(f.dialog.PathBox());
                nameAfterSeveral = TextOf(f.dialog.NameBox());
            }},
           {OpenDialogShown,
            [&] {
                // Both the manager and its owner must be disabled while the file dialog is up.
                ownersDisabled = !IsWindowEnabled(Dialog()) && !IsWindowEnabled(f.main.Handle());
                ChooseInOpenDialog(programs.folder); // into the folder
            }},
           {OpenDialogShown, [] { ChooseInOpenDialog(L"\"second.exe\" \"first.exe\""); }},
           {DialogAlone,
            [&] {
                browse();
                // Choosing the program already linked to profile 2 must leave the path from the
                // first browse unchanged.
                afterLinked = TextOf(f.dialog.PathBox());
            }},
           {OpenDialogShown, [&] { ChooseInOpenDialog(programs.folder + L"linked.exe"); }},
           {DialogAlone, [] { ClickCaption(L"OK"); }}});
    EXPECT_TRUE(ownersDisabled);
    // A multiple selection lists its files in its own order; the first one listed is taken.
    EXPECT_TRUE(afterSeveral == programs.folder + L"second.exe" ||
                afterSeveral == programs.folder + L"first.exe")
        << std::string(afterSeveral.begin(), afterSeveral.end());
    // The name is filled from the chosen file's base name in capitals, so it follows whichever
    // file was taken.
    EXPECT_EQ(nameAfterSeveral, afterSeveral == programs.folder + L"second.exe" ? L"SECOND" : L"FIRST");
    EXPECT_EQ(afterLinked, afterSeveral);
    EXPECT_EQ(Program(1), afterSeveral);
    EXPECT_EQ(Program(2), programs.folder + L"LINKED.EXE");
}

} // namespace
