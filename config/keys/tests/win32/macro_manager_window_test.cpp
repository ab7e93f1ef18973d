// The macro manager's window under Wine: what lives in the window rather than
// in its model. Its lists keep the dialog when the focus leaves them, keys typed
// into its edits stay there (Enter and Escape included), numbers typed into its
// fields saturate, the hook goes with the window, a nested manager leaves the
// outer one showing the store as it is, and the recorder's notifications reach
// the store.
#include "base/window_messages.h"
#include "config/keys/macro_name.h"
#include "config/keys/macro_store.h"
#include "config/keys/tests/macro_test_support.h"
#include "config/keys/win32/dlg_macro_man.h"
#include "config/keys/win32/key_capture_hook.h"
#include "config/shell/palvex_state.h"
#include "config/skin/tests/win32/test_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kStep = WM_APP + 21;
// Posted messages settle (a key's WM_CHAR, an edit's notice to the dialog)
// before the next step runs.
constexpr WPARAM kSettleRounds = 4;

using Control = CDlgMacroMan::Control;

// A manager whose start runs a script inside its own modal loop, one step at a time.
class ScriptedManager : public CDlgMacroMan {
public:
    using Step = std::function<void(ScriptedManager&)>;
    explicit ScriptedManager(std::vector<Step> steps, ConfirmMacroDelete confirm = nullptr)
        : CDlgMacroMan(std::move(confirm)), steps_(std::move(steps)) {}

    void Click(Control c) {
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                     reinterpret_cast<LPARAM>(ControlHandle(c)));
    }
    void End() { Click(Control::Cancel); }
    HWND Edit(Control list) const { return FindWindowExW(ControlHandle(list), nullptr, L"Edit", nullptr); }
    int Count(Control list) const {
        return static_cast<int>(SendMessageW(ControlHandle(list), LB_GETCOUNT, 0, 0));
    }
    std::wstring Line(Control list, int i) const {
        wchar_t text[64] = {};
        SendMessageW(ControlHandle(list), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::wstring WindowText(Control c) const {
        wchar_t text[64] = {};
        GetWindowTextW(ControlHandle(c), text, 64);
        return text;
    }

protected:
    bool OnInitDialog() override {
        const bool r = CDlgMacroMan::OnInitDialog();
        PostMessageW(hwnd_, kStep, kSettleRounds, 0);
        return r;
    }
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg != kStep)
            return CDlgMacroMan::OnMessage(msg, wp, lp);
        if (wp > 0) {
            PostMessageW(hwnd_, kStep, wp - 1, 0);
        } else if (next_ < steps_.size()) {
            Step step = steps_[next_++];
            step(*this);
            if (hwnd_)
                PostMessageW(hwnd_, kStep, kSettleRounds, 0);
        }
        return 0;
    }

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
};

void PostKey(HWND to, UINT vk) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(to, WM_KEYDOWN, vk, scan | 1);
    PostMessageW(to, WM_KEYUP, vk, scan | 1 | (3u << 30));
}

void PostText(HWND to, const std::wstring& text) {
    for (wchar_t c : text)
        PostMessageW(to, WM_CHAR, c, 1);
}

// The first step of a delay edit: the delay under the first event, chosen through
// the context menu's command.
void EditFirstDelay(ScriptedManager& d) {
    SendMessageW(d.ControlHandle(Control::EventList), LB_SETCURSEL, 1, 0);
    PostMessageW(d.Handle(), WM_COMMAND, kCmdEditDelay, 0);
}

struct StoreScope {
    explicit StoreScope(std::initializer_list<MacroEntry> entries) {
        TheMacroStore().Clear();
        for (const MacroEntry& e : entries)
            TheMacroStore().Append(e);
        std::memset(&WorkingCopy(), 0, sizeof(SettingsBlock));
    }
    ~StoreScope() { TheMacroStore().Clear(); }
};

std::wstring Name(int index) { return EntryName(TheMacroStore().At(index)); }

TEST(MacroManagerWindow, BothListsKeepTheManagerWhenTheFocusLeavesThem) {
    StoreScope store{EntryWithEvents(L"one", 3)};
    RecordingParent root;
    bool shownThroughout = true;
    ScriptedManager dialog({[](ScriptedManager& d) { SetFocus(d.ControlHandle(Control::MacroList)); },
                            [](ScriptedManager& d) { SetFocus(d.ControlHandle(Control::RepeatEdit)); },
                            [](ScriptedManager& d) { SetFocus(d.ControlHandle(Control::EventList)); },
                            [](ScriptedManager& d) { SetFocus(d.ControlHandle(Control::MacroList)); },
                            [&](ScriptedManager& d) {
                                shownThroughout = IsWindowVisible(d.Handle()) != FALSE;
                                d.End();
                            }});
    EXPECT_EQ(dialog.Run(root.Handle()), CDlgMacroMan::kCancel);
    EXPECT_TRUE(shownThroughout);
}

// Names are typed as a person types them: keys through the modal loop, Enter
// commits, Escape drops the new line, and neither ends the dialog.
TEST(MacroManagerWindow, EnterAndEscapeInANameStayWithTheEditAndSpacesAreTyped) {
    StoreScope store{};
    RecordingParent root;
    std::vector<std::wstring> seen;
    ScriptedManager dialog({
        [](ScriptedManager& d) { d.Click(Control::New); },
        [](ScriptedManager& d) {
            HWND edit = d.Edit(Control::MacroList);
            ASSERT_TRUE(edit);
            // Wine makes no characters of posted key presses: the characters are
            // posted as the keyboard would make them (end to end, xdotool types them).
            PostText(edit, L"my");
            PostKey(edit, VK_SPACE);
            PostText(edit, L" keys");
            PostKey(edit, VK_RETURN);
        },
        [&](ScriptedManager& d) {
            seen.push_back(TheMacroStore().Count() == 1 ? Name(0) : L"<none>");
            seen.push_back(d.Line(Control::MacroList, 0));
            d.Click(Control::New);
        },
        [](ScriptedManager& d) { PostKey(d.Edit(Control::MacroList), VK_ESCAPE); },
        [&](ScriptedManager& d) {
            seen.push_back(std::to_wstring(d.Count(Control::MacroList)) + L" " +
                           std::to_wstring(TheMacroStore().Count()));
            // Outside an edit the keys that end dialogs do nothing; in the repeat
            // field they are the field's.
            for (Control c : {Control::MacroList, Control::RepeatEdit}) {
                SetFocus(d.ControlHandle(c));
                PostKey(d.ControlHandle(c), VK_RETURN);
                PostKey(d.ControlHandle(c), VK_ESCAPE);
            }
        },
        [](ScriptedManager& d) { d.End(); },
    });
    EXPECT_EQ(dialog.Run(root.Handle()), CDlgMacroMan::kCancel);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"my keys", L"my keys", L"1 1"}));
}

TEST(MacroManagerWindow, NumbersTypedIntoTheRepeatFieldSaturate) {
    const struct {
        std::wstring typed;
        std::wstring shown;
        int stored;
    } cases[] = {
        {L"300", L"255", 255}, {L"99999999999", L"255", 255}, {L"0", L"1", 1}, {L"x", L"1", 1},
        {L"42", L"42", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        StoreScope store{EntryWithEvents(L"one", 2)};
        RecordingParent root;
        std::wstring shown;
        ScriptedManager dialog({
            [&](ScriptedManager& d) {
                HWND edit = d.ControlHandle(Control::RepeatEdit);
                SetFocus(edit);
                SendMessageW(edit, EM_SETSEL, 0, -1);
                PostText(edit, c.typed);
            },
            [&](ScriptedManager& d) {
                SetFocus(d.ControlHandle(Control::MacroList));
                shown = d.WindowText(Control::RepeatEdit);
                d.End();
            },
        });
        dialog.Run(root.Handle());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(TheMacroStore().At(0).RepeatCount, c.stored);
    }
}

TEST(MacroManagerWindow, ADelayTypedIntoTheEventListSaturatesAndEscapeKeepsTheOldOne) {
    const struct {
        UINT key;
        std::wstring typed;
        int stored;
        std::wstring line;
    } cases[] = {
        {VK_RETURN, L"99999999999", 65535, L"65535 ms"},
        {VK_RETURN, L"250", 250, L"250 ms"},
        {VK_ESCAPE, L"250", 100, L"100 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        StoreScope store{MakeEntry(L"delays", 1, {{4, kActionPress, 100}, {4, kActionRelease, 0}})};
        RecordingParent root;
        std::vector<std::wstring> lines;
        ScriptedManager dialog({
            EditFirstDelay,
            [&](ScriptedManager& d) {
                HWND edit = d.Edit(Control::EventList);
                ASSERT_TRUE(edit);
                SetWindowTextW(edit, c.typed.c_str());
                PostKey(edit, c.key);
            },
            [&](ScriptedManager& d) {
                for (int i = 0; i < d.Count(Control::EventList); ++i)
                    lines.push_back(d.Line(Control::EventList, i));
                d.End();
            },
        });
        EXPECT_EQ(dialog.Run(root.Handle()), CDlgMacroMan::kCancel);
        EXPECT_EQ(TheMacroStore().At(0).Events[0].DelayMs, c.stored);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], c.line);
    }
}

// Clicking another macro while a delay is being edited ends the edit (the focus
// leaves it) and shows the other macro's lines before the edit's notice arrives:
// the typed delay still goes to the macro and event it was typed for.
TEST(MacroManagerWindow, ADelayTypedAndLeftByClickingAnotherMacroGoesToItsOwnMacro) {
    const MacroEntry first = MakeEntry(L"first", 1, {{4, kActionPress, 100}, {4, kActionRelease, 0}});
    const MacroEntry second = MakeEntry(L"second", 1, {{5, kActionPress, 0}, {5, kActionRelease, 0}});
    StoreScope store{first, second};
    RecordingParent root;
    int shownAfterClick = -1;
    ScriptedManager dialog({
        EditFirstDelay,
        [&](ScriptedManager& d) {
            HWND edit = d.Edit(Control::EventList);
            ASSERT_TRUE(edit);
            SetWindowTextW(edit, L"250");
            HWND macros = d.ControlHandle(Control::MacroList);
            RECT item{};
            SendMessageW(macros, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
            const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
            SendMessageW(macros, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(macros, WM_LBUTTONUP, 0, at);
            shownAfterClick = d.Model().ShownIndex();
        },
        [](ScriptedManager& d) { d.End(); },
    });
    EXPECT_EQ(dialog.Run(root.Handle()), CDlgMacroMan::kCancel);
    EXPECT_EQ(shownAfterClick, 1);
    ASSERT_EQ(TheMacroStore().Count(), 2);
    EXPECT_EQ(TheMacroStore().At(0).Events[0].DelayMs, 250);
    EXPECT_EQ(TheMacroStore().At(1).EventCount, 2);
    EXPECT_EQ(TheMacroStore().At(1).Events[0], second.Events[0]);
    EXPECT_EQ(TheMacroStore().At(1).Events[1], second.Events[1]);
}

TEST(MacroManagerWindow, TheHookGoesWithAManagerEndedWhileItRecords) {
    enum class Ending { Quit, OwnerDestroyed };
    for (Ending ending : {Ending::Quit, Ending::OwnerDestroyed}) {
        SCOPED_TRACE(ending == Ending::Quit ? "quit" : "owner destroyed");
        StoreScope store{EntryWithEvents(L"one", 2)};
        auto root = std::make_unique<RecordingParent>();
        bool recording = false;
        ScriptedManager dialog({
            [](ScriptedManager& d) { d.Click(Control::Record); },
            [&](ScriptedManager& d) {
                recording = d.Model().Recording() && KeyCaptureHookInstalled();
                if (ending == Ending::Quit)
                    PostQuitMessage(3);
                else
                    DestroyWindow(root->Handle());
            },
        });
        EXPECT_EQ(dialog.Run(root->Handle()), -1);
        EXPECT_TRUE(recording);
        EXPECT_FALSE(KeyCaptureHookInstalled());
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

TEST(MacroManagerWindow, RecordedKeysReachTheStoreAndTheFiftiethStopsTheRecording) {
    StoreScope store{EntryWithEvents(L"long", 46)};
    RecordingParent root;
    bool stopped = false, okEnabled = false, eventListFocused = false;
    ScriptedManager dialog({
        [](ScriptedManager& d) { d.Click(Control::Record); },
        [](ScriptedManager& d) {
            // Recording from Record replaces the events; 52 notices, one key each.
            for (UINT i = 0; i < 26; ++i) {
                PostMessageW(d.Handle(), kKeyCaptureMessage, 'A' + i, 0);
                PostMessageW(d.Handle(), kKeyCaptureMessage, 'A' + i, 0x80);
            }
        },
        [&](ScriptedManager& d) {
            stopped = !d.Model().Recording() && !KeyCaptureHookInstalled();
            okEnabled = IsWindowEnabled(d.ControlHandle(Control::Ok)) != FALSE;
            eventListFocused = GetFocus() == d.ControlHandle(Control::EventList);
            d.End();
        },
    });
    EXPECT_EQ(dialog.Run(root.Handle()), CDlgMacroMan::kCancel);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(okEnabled);
    EXPECT_TRUE(eventListFocused);
    const MacroEntry& e = TheMacroStore().At(0);
    ASSERT_EQ(e.EventCount, 50);
    EXPECT_EQ(e.Events[0], (MacroEvent{0x04, kActionPress, 0}));    // A pressed
    EXPECT_EQ(e.Events[49], (MacroEvent{0x1C, kActionRelease, 0})); // Y released
}

// The other manager window of this thread, if there is one.
HWND OtherManager(HWND outer) {
    struct Search {
        HWND outer;
        HWND found;
    } search{outer, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t title[64] = {};
            GetWindowTextW(w, title, 64);
            if (w != s->outer && std::wstring(title) == kMacroWindowTitle) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Right-click with no macro, any command: a second manager opens over the first.
// What the user does there is in the store, and in the first one's lists, when
// the first one shows again.
TEST(MacroManagerWindow, ANestedManagerLeavesTheOuterOneShowingTheStore) {
    StoreScope store{};
    RecordingParent root;
    HWND outer = nullptr;
    CDlgMacroMan* nested = nullptr;
    bool outerDisabled = false;
    std::vector<std::wstring> outerLines;
    int shownBefore = -2, shownAfter = -2;
    ScriptedManager dialog({
        [&](ScriptedManager& d) {
            outer = d.Handle();
            shownBefore = d.Model().ShownIndex();
            PostMessageW(d.Handle(), WM_COMMAND, kCmdInsertDelay, 0);
        },
        // The next steps run inside the nested manager's loop.
        [&](ScriptedManager&) {
            nested = dynamic_cast<CDlgMacroMan*>(CWindow::FromHandle(OtherManager(outer)));
            ASSERT_NE(nested, nullptr);
            outerDisabled = !IsWindowEnabled(outer);
            SendMessageW(nested->Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                         reinterpret_cast<LPARAM>(nested->ControlHandle(Control::New)));
        },
        [&](ScriptedManager&) {
            HWND edit = FindWindowExW(nested->ControlHandle(Control::MacroList), nullptr, L"Edit", nullptr);
            ASSERT_TRUE(edit);
            SetWindowTextW(edit, L"made inside");
            PostKey(edit, VK_RETURN);
        },
        [&](ScriptedManager&) {
            SendMessageW(nested->Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                         reinterpret_cast<LPARAM>(nested->ControlHandle(Control::Ok)));
        },
        [&](ScriptedManager& d) {
            for (int i = 0; i < d.Count(Control::MacroList); ++i)
                outerLines.push_back(d.Line(Control::MacroList, i));
            shownAfter = d.Model().ShownIndex();
            d.End();
        },
    });
    EXPECT_EQ(dialog.Run(root.Handle()), CDlgMacroMan::kCancel);
    EXPECT_EQ(shownBefore, -1);
    EXPECT_TRUE(outerDisabled);
    ASSERT_EQ(TheMacroStore().Count(), 1);
    EXPECT_EQ(Name(0), L"made inside");
    EXPECT_EQ(outerLines, (std::vector<std::wstring>{L"made inside"}));
    EXPECT_EQ(shownAfter, 0);
}

} // namespace
