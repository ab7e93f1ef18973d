// The rules every window of the program stands on: windows die before their
// objects, modal dialogs keep their top-level owner out of the way and survive
// its death, keys typed into edits belong to the edit, clicks reach the handler
// of the control that was clicked.
#include "config/skin/win32/list_box_ex.h"
#include "config/skin/win32/skinned_dialog.h"
#include "config/skin/tests/win32/test_windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kRun = WM_APP + 7; // runs the dialog's scripted step

// A dialog whose start runs a script inside its own modal loop.
class ScriptedDialog : public CDialog {
public:
    std::function<void(ScriptedDialog&)> script;
    DialogTemplate tpl{WS_POPUP | WS_VISIBLE, 120, 80};
    INT_PTR Run(HWND parent) { return RunModal(tpl, parent); }
    HWND Edit() const { return GetDlgItem(hwnd_, 100); }

protected:
    bool OnInitDialog() override {
        PostMessageW(hwnd_, kRun, 0, 0);
        return true;
    }
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kRun) {
            if (script)
                script(*this);
            return 0;
        }
        return CDialog::OnMessage(msg, wp, lp);
    }
};

// Records, while it is alive, every notification its list sends as it dies.
class ListOwner : public CDialog {
public:
    CListBoxEx list;
    std::vector<std::wstring>* log = nullptr;
    ~ListOwner() override {
        if (log)
            log->push_back(L"destructor");
    }

protected:
    bool OnInitDialog() override {
        list.Create(RECT{5, 5, 100, 60}, hwnd_, 4096);
        list.noHide = 1;
        PostMessageW(hwnd_, WM_APP + 1, 0, 0);
        return true;
    }
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP + 1) {
            EndDialog(5);
            return 0;
        }
        if (msg == WM_DESTROY && log)
            log->push_back(list.Handle() ? L"parent dies, list alive" : L"parent dies, list gone");
        if (msg == WM_PARENTNOTIFY && LOWORD(wp) == WM_DESTROY && log)
            log->push_back(L"list dies");
        return CDialog::OnMessage(msg, wp, lp);
    }
};

TEST(SkinFramework, AModalDialogsWindowAndChildrenDieBeforeItsObject) {
    RecordingParent parent;
    std::vector<std::wstring> log;
    {
        ListOwner owner;
        owner.log = &log;
        DialogTemplate tpl(WS_POPUP | WS_VISIBLE, 120, 80);
        EXPECT_EQ(owner.RunModal(tpl, parent.Handle()), 5);
        EXPECT_EQ(owner.Handle(), nullptr);
        EXPECT_EQ(owner.list.Handle(), nullptr);
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), L"parent dies, list alive");
    EXPECT_EQ(log.back(), L"destructor"); // nothing reached the object after its destructor began
}

TEST(SkinFramework, ADialogOpenedFromAPanelDisablesTheTopLevelWindow) {
    RecordingParent root;
    CWindow panel;
    ASSERT_TRUE(panel.CreateEx(0, L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, root.Handle(), 0));
    ScriptedDialog dialog;
    bool rootDisabled = false;
    HWND owner = nullptr;
    dialog.script = [&](ScriptedDialog& d) {
        rootDisabled = !IsWindowEnabled(root.Handle());
        owner = GetWindow(d.Handle(), GW_OWNER);
        d.EndDialog(3);
    };
    EXPECT_EQ(dialog.Run(panel.Handle()), 3);
    EXPECT_TRUE(rootDisabled);
    EXPECT_EQ(owner, root.Handle());
    EXPECT_TRUE(IsWindowEnabled(root.Handle()));
    panel.Destroy();
}

// A dialog that ends itself while it is built (nothing to ask, say) is modal
// from the start: its window lives until the build is over, and RunModal
// returns its result and leaves the owner enabled.
class EndsWhileBuilt : public CDialog {
public:
    enum class When { Create, InitDialog };
    explicit EndsWhileBuilt(When when) : when_(when) {}
    bool modalWhileBuilt = false;
    bool aliveAfterEnd = false;

protected:
    bool OnCreate() override {
        modalWhileBuilt = IsModalRunning();
        if (when_ == When::Create)
            EndDialog(11);
        return true;
    }
    bool OnInitDialog() override {
        if (when_ == When::InitDialog)
            EndDialog(12);
        aliveAfterEnd = IsWindow(hwnd_) != FALSE;
        return true;
    }

private:
    When when_;
};

TEST(SkinFramework, ADialogThatEndsWhileItIsBuiltReturnsItsResult) {
    const struct {
        EndsWhileBuilt::When when;
        const char* what;
        INT_PTR result;
    } cases[] = {
        {EndsWhileBuilt::When::Create, "in OnCreate", 11},
        {EndsWhileBuilt::When::InitDialog, "in OnInitDialog", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingParent root;
        EndsWhileBuilt dialog(c.when);
        DialogTemplate tpl(WS_POPUP, 120, 80);
        EXPECT_EQ(dialog.RunModal(tpl, root.Handle()), c.result);
        EXPECT_TRUE(dialog.modalWhileBuilt);
        EXPECT_TRUE(dialog.aliveAfterEnd);
        EXPECT_EQ(dialog.Handle(), nullptr);
        EXPECT_FALSE(dialog.IsModalRunning());
        EXPECT_TRUE(IsWindowEnabled(root.Handle()));
    }
}

TEST(SkinFramework, TheModalLoopEndsWhenItsOwnerDies) {
    auto root = std::make_unique<RecordingParent>();
    ScriptedDialog dialog;
    dialog.script = [&](ScriptedDialog&) { DestroyWindow(root->Handle()); };
    dialog.Run(root->Handle());
    EXPECT_EQ(dialog.Handle(), nullptr);
    EXPECT_EQ(root->Handle(), nullptr);
}

TEST(SkinFramework, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
    RecordingParent root;
    ScriptedDialog dialog;
    dialog.script = [](ScriptedDialog&) { PostQuitMessage(9); };
    dialog.Run(root.Handle());
    EXPECT_EQ(dialog.Handle(), nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 9u);
}

// Enter in an edit would otherwise be IDOK for the dialog manager and end the dialog.
TEST(SkinFramework, EnterAndEscapeTypedIntoAnEditStayWithTheEdit) {
    RecordingParent root;
    ScriptedDialog dialog;
    dialog.tpl.AddEdit(100, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 60, 12);
    int step = 0;
    dialog.script = [&](ScriptedDialog& d) {
        if (step++ == 0) {
            SetFocus(d.Edit());
            PostMessageW(d.Edit(), WM_KEYDOWN, VK_RETURN, 0);
            PostMessageW(d.Edit(), WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessageW(d.Handle(), kRun, 0, 0);
        } else {
            d.EndDialog(4);
        }
    };
    EXPECT_EQ(dialog.Run(root.Handle()), 4);
}

// The skinned windows' key filter never eats a space typed into a name.
TEST(SkinFramework, TheKeyFilterLeavesEditsAlone) {
    RecordingParent root;
    HWND edit =
        CreateWindowExW(0, L"Edit", L"", WS_CHILD, 0, 0, 50, 12, root.Handle(), nullptr, nullptr, nullptr);
    MSG space{edit, WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
    EXPECT_FALSE(IsFilteredKey(space, true));
    MSG onWindow{root.Handle(), WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
    EXPECT_TRUE(IsFilteredKey(onWindow, false));
    MSG f1{root.Handle(), WM_SYSKEYUP, VK_F1, 0, 0, {0, 0}};
    EXPECT_FALSE(IsFilteredKey(f1, false));
    EXPECT_TRUE(IsFilteredKey(f1, true));
}

// The in-place edit of a list in a modal dialog commits on Enter and cancels on
// Escape; the dialog goes on.
TEST(SkinFramework, AnInPlaceEditInAModalDialogTakesEnterAndEscape) {
    RecordingParent root;
    ScriptedDialog dialog;
    CListBoxEx list;
    int step = 0;
    std::wstring afterEnter;
    int countAfterEscape = -1;
    dialog.script = [&](ScriptedDialog& d) {
        switch (step++) {
        case 0:
            list.Create(RECT{5, 5, 150, 100}, d.Handle(), 4096);
            list.noHide = 1;
            list.BeginAddItem();
            SetWindowTextW(list.EditBox(), L"new name");
            PostMessageW(list.EditBox(), WM_KEYDOWN, VK_RETURN, 0);
            PostMessageW(list.EditBox(), WM_KEYUP, VK_RETURN, 0);
            PostMessageW(d.Handle(), kRun, 0, 0);
            break;
        case 1: {
            wchar_t text[32] = {};
            SendMessageW(list.Handle(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
            afterEnter = text;
            list.BeginAddItem();
            PostMessageW(list.EditBox(), WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessageW(list.EditBox(), WM_KEYUP, VK_ESCAPE, 0);
            PostMessageW(d.Handle(), kRun, 0, 0);
            break;
        }
        default:
            countAfterEscape = static_cast<int>(SendMessageW(list.Handle(), LB_GETCOUNT, 0, 0));
            d.EndDialog(6);
        }
    };
    EXPECT_EQ(dialog.Run(root.Handle()), 6);
    EXPECT_EQ(afterEnter, L"new name");
    EXPECT_EQ(countAfterEscape, 1);
}

TEST(SkinFramework, AClickRunsTheHandlerOfThatControlOnly) {
    RecordingParent root;
    ScriptedDialog dialog;
    CBitmapBtn a, b;
    std::vector<char> clicked;
    dialog.script = [&](ScriptedDialog& d) {
        a.Create(RECT{5, 5, 40, 20}, d.Handle());
        b.Create(RECT{50, 5, 90, 20}, d.Handle());
        d.OnClick(a.Handle(), [&] { clicked.push_back('a'); });
        d.OnClick(b.Handle(), [&] {
            clicked.push_back('b');
            d.EndDialog(2);
        });
        SendMessageW(d.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(a.Handle()));
        SendMessageW(d.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(b.Handle()));
    };
    EXPECT_EQ(dialog.Run(root.Handle()), 2);
    EXPECT_EQ(clicked, (std::vector<char>{'a', 'b'}));
}

} // namespace
