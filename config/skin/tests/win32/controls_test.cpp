/*
 * Tests the skinned Win32 controls: the bitmap button, the editable list box, the click slider and
 * its thumb, the owner-drawn menu, the skin fonts and the skinned dialog. Each test creates
 * controls under a RecordingParent, drives them with hand-sent messages, and then checks their
 * state, pixels painted onto an off-screen Canvas, or the notices the parent recorded. Notices are
 * posted, so they reach the parent only after PumpMessages; tests pump before reading Last, Count
 * or got. Solid single-colour pictures let one sampled pixel show which state picture was used.
 */
#include "config/skin/win32/bitmap_btn.h"
#include "config/skin/win32/ex_menu.h"
#include "config/skin/win32/list_box_ex.h"
#include "config/skin/win32/skin_font.h"
#include "config/skin/win32/skinned_dialog.h"
#include "config/skin/win32/slider.h"
#include "config/skin/tests/win32/test_windows.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>

namespace {

// One distinct colour per button state, so a single sampled pixel tells which state picture a
// paint used.
constexpr COLORREF kNormal = RGB(10, 20, 30), kOver = RGB(40, 50, 60), kDown = RGB(70, 80, 90),
                   kDisabled = RGB(100, 110, 120);

// Builds one shared set of 200x100 single-colour bitmaps, one per state. Any piece cut from them
// has its state's colour, wherever the piece lies.
SharedSkinPictures SolidPictures() {
    auto pictures = std::make_shared<SkinStatePictures>();
    pictures->normal = SolidBitmap(200, 100, kNormal);
    pictures->over = SolidBitmap(200, 100, kOver);
    pictures->down = SolidBitmap(200, 100, kDown);
    pictures->disabled = SolidBitmap(200, 100, kDisabled);
    return pictures;
}

// Couples a button with its solid pictures and paints it on demand through its parent, the way the
// system reaches an owner-drawn button.
struct SkinnedButton {
    CBitmapBtn button;
    SkinnedButton(HWND parent, RECT r) {
        button.Create(r, parent);
        // The button's own rectangle is also the piece taken from each picture. The pictures are
        // solid, so the exact piece does not change the colour read back.
        button.SetSkinImages(SolidPictures(), r.left, r.top, r.right, r.bottom);
    }
    // Sends WM_DRAWITEM to the parent, not to the button, so the parent's routing of the message
    // to the button is exercised too. Pixel (3,3) sits in a corner, clear of any caption text.
    COLORREF Paint(UINT state) {
        Canvas canvas(100, 40);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.hwndItem = button.Handle();
        dis.hDC = canvas.dc.get();
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        // rcItem is the client rectangle: 50x20 for the rectangles used here, inside the 100x40
        // canvas.
        GetClientRect(button.Handle(), &dis.rcItem);
        SendMessageW(GetParent(button.Handle()), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        return canvas.At(3, 3);
    }
};

// Checks which picture each state selects. Selected or checked gives down; disabled beats checked;
// plain gives normal. Also checks that the window is created owner-drawn, with no tab stop or
// border.
TEST(SkinButton, PieceForEachState) {
    RecordingParent parent;
    SkinnedButton b(parent.Handle(), RECT{10, 10, 60, 30});
    EXPECT_EQ(b.Paint(0), kNormal);
    EXPECT_EQ(b.Paint(ODS_SELECTED), kDown);
    b.button.SetChecked(1);
    EXPECT_EQ(b.Paint(0), kDown);
    EXPECT_EQ(b.Paint(ODS_DISABLED), kDisabled); // disabled wins over checked
    b.button.SetChecked(0);
    b.button.caption = L"Caption";
    EXPECT_EQ(b.Paint(0), kNormal); // a corner pixel away from the caption
    EXPECT_EQ(GetWindowLongW(b.button.Handle(), GWL_STYLE) & (WS_TABSTOP | WS_BORDER), 0);
    // The low four bits of a button style hold its type; 0xF is that mask.
    EXPECT_EQ(GetWindowLongW(b.button.Handle(), GWL_STYLE) & 0xF, BS_OWNERDRAW);
}

// A move with the left button held over b must not claim hover. A plain move over a does, and then
// paints the over picture. Mouse leave or focus loss clears hover.
TEST(SkinButton, HoverFollowsTheMouseWithoutCapturingItAndIsNotTakenWhileAButtonIsHeld) {
    RecordingParent parent;
    SkinnedButton a(parent.Handle(), RECT{10, 10, 60, 30});
    SkinnedButton b(parent.Handle(), RECT{70, 10, 120, 30});
    SendMessageW(b.button.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(b.button.Hover());
    SendMessageW(a.button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(a.button.Hover());
    EXPECT_EQ(a.Paint(0), kOver);
    // Hover is tracked without taking mouse capture, so other windows still receive the pointer.
    EXPECT_NE(GetCapture(), a.button.Handle());
    SendMessageW(a.button.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(a.button.Hover());
    EXPECT_EQ(a.Paint(0), kNormal);
    SendMessageW(a.button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageW(a.button.Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(a.button.Hover());
    // Flushes anything posted to the parent before its record is scanned.
    PumpMessages();
    // Nothing but WM_COMMAND goes to the parent: no forwarded mouse messages (the
    // parent may still see the real pointer pass over it).
    POINT forwarded{5, 5};
    // The scan looks for a WM_MOUSEMOVE whose lParam is the button's (5,5) mapped to screen
    // coordinates. Any such message in the parent's record fails the test.
    ClientToScreen(a.button.Handle(), &forwarded);
    for (const RecordedMessage& m : parent.got)
        EXPECT_FALSE(m.msg == WM_MOUSEMOVE && m.lp == MAKELPARAM(forwarded.x, forwarded.y));
}

// The pressed flag lives in state shared per top-level window, so a press under one parent leaves
// a button under another parent at 0. The release clears the flag and posts a WM_COMMAND. The
// button-up itself never reaches the parent.
TEST(SkinButton, ClickNotifiesByHandleAndThePressedFlagBelongsToItsTopLevelWindow) {
    RecordingParent parent, other;
    SkinnedButton b(parent.Handle(), RECT{10, 10, 60, 30});
    SkinnedButton elsewhere(other.Handle(), RECT{10, 10, 60, 30});
    SendMessageW(b.button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(b.button.PressedFlag(), 1);
    EXPECT_EQ(elsewhere.button.PressedFlag(), 0); // another window is not disturbed
    SendMessageW(b.button.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(b.button.PressedFlag(), 0);
    PumpMessages();
    const RecordedMessage* click = parent.Last(WM_COMMAND);
    ASSERT_NE(click, nullptr);
    // wParam 0 holds control id 0 in the low word and notification code 0 in the high word. lParam
    // carries the button's handle, so the parent identifies the sender by handle.
    EXPECT_EQ(click->wp, 0u);
    EXPECT_EQ(reinterpret_cast<HWND>(click->lp), b.button.Handle());
    EXPECT_EQ(parent.Count(WM_LBUTTONUP), 0u);
}

// a and b share one top-level window, so they share one tooltip with two tools. c under another
// parent gets its own tooltip. Setting new text on b must not add a tool. Destroying b removes its
// tool, leaving 1.
TEST(SkinButton, OneTooltipPerTopLevelWindowAndTheCaptionIsTheWindowText) {
    RecordingParent parent, other;
    SkinnedButton a(parent.Handle(), RECT{10, 10, 60, 30});
    SkinnedButton b(parent.Handle(), RECT{70, 10, 120, 30});
    SkinnedButton c(other.Handle(), RECT{10, 10, 60, 30});
    a.button.SetTooltipText(L"first");
    b.button.SetTooltipText(L"second");
    c.button.SetTooltipText(L"third");
    // RootStateOf returns the state kept per top-level window; its tooltip member is the window
    // shared by that window's buttons.
    HWND tooltip = CWindow::RootStateOf(a.button.Handle())->tooltip;
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(CWindow::RootStateOf(b.button.Handle())->tooltip, tooltip);
    EXPECT_NE(CWindow::RootStateOf(c.button.Handle())->tooltip, tooltip);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 2);
    // The tooltip is owned by the top-level parent, not by a button.
    EXPECT_EQ(GetWindow(tooltip, GW_OWNER), parent.Handle());
    b.button.SetTooltipText(L"changed");
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 2);
    DestroyWindow(b.button.Handle());
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);

    a.button.SetCaption(L"Apply");
    wchar_t text[16] = {};
    GetWindowTextW(a.button.Handle(), text, 16);
    EXPECT_STREQ(text, L"Apply");
}

// ------------------------------------------------------------------- list box

struct ListFixture {
    // Fixture: a 200x100 list with id 4096, under its own recording parent.
    RecordingParent parent;
    CListBoxEx list;
    ListFixture() {
        list.Create(RECT{10, 10, 210, 110}, parent.Handle(), 4096);
        // listId is the value the list puts in lParam of its notices; the tests expect 77 back.
        list.listId = 77;
        // Non-zero noHide keeps the parent alive when the list loses focus (see the focus test
        // below).
        list.noHide = 1;
        for (const wchar_t* t : {L"one", L"two", L"three"})
            SendMessageW(list.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendMessageW(list.Handle(), LB_SETITEMDATA, 1, (5 << 16) + 140);
    }
    // LB_GETCOUNT returns an LRESULT; narrowed to int for comparisons with small counts.
    int Count() { return static_cast<int>(SendMessageW(list.Handle(), LB_GETCOUNT, 0, 0)); }
    std::wstring Text(int i) {
        wchar_t buffer[64] = {};
        SendMessageW(list.Handle(), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // Sets the edit's text directly; no keystrokes are involved.
    void Type(const wchar_t* text) { SetWindowTextW(list.EditBox(), text); }
    // Sends both halves of a key to the edit. The list ends an edit only on a key whose press went
    // to the edit, so a lone key-up is not enough.
    void Key(WPARAM vk) {
        SendMessageW(list.EditBox(), WM_KEYDOWN, vk, 0);
        SendMessageW(list.EditBox(), WM_KEYUP, vk, 0);
    }
};

TEST(SkinList, AddingCommitsWithEnterAndNotifies) {
    ListFixture f;
    EXPECT_EQ(SendMessageW(f.list.Handle(), LB_GETITEMHEIGHT, 0, 0), 18);
    f.list.BeginAddItem();
    ASSERT_TRUE(f.list.EditBox());
    EXPECT_EQ(f.Count(), 4);
    EXPECT_EQ(SendMessageW(f.list.EditBox(), EM_GETLIMITTEXT, 0, 0), 15);
    // While an edit is open a second BeginAddItem adds no line, so the count stays at 4.
    f.list.BeginAddItem(); // a second edit is refused while one is open
    EXPECT_EQ(f.Count(), 4);
    f.Type(L"four");
    f.Key(VK_RETURN);
    EXPECT_FALSE(f.list.EditBox());
    EXPECT_EQ(f.Text(3), L"four");
    EXPECT_EQ(SendMessageW(f.list.Handle(), LB_GETCURSEL, 0, 0), 3);
    PumpMessages();
    const RecordedMessage* done = f.parent.Last(kListEditDoneMessage);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->wp, 3u);
    EXPECT_EQ(done->lp, 77);
    std::wstring text;
    EXPECT_TRUE(f.list.TakeCommittedText(3, &text));
    EXPECT_EQ(text, L"four");
    EXPECT_FALSE(f.list.TakeCommittedText(3, &text)); // taken once
}

// The owner may refill the list between the end of an edit and its notice: the
// text typed comes with the notice, whatever the line shows by then.
TEST(SkinList, TheCommittedTextOutlivesTheLinesShown) {
    ListFixture f;
    SendMessageW(f.list.Handle(), LB_SETCURSEL, 1, 0);
    f.list.BeginEditSelected();
    f.Type(L"250");
    // Focus loss commits and posts the notice; the refill below runs before the parent receives
    // it.
    SendMessageW(f.list.EditBox(), WM_KILLFOCUS, 0, 0);
    SendMessageW(f.list.Handle(), LB_RESETCONTENT, 0, 0);
    for (const wchar_t* t : {L"A", L"B", L"C"})
        SendMessageW(f.list.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    PumpMessages();
    const RecordedMessage* done = f.parent.Last(kListEditDoneMessage);
    ASSERT_NE(done, nullptr);
    std::wstring text;
    ASSERT_TRUE(f.list.TakeCommittedText(static_cast<int>(done->wp), &text));
    EXPECT_EQ(text, L"250");
    // After the refill the line at the reported index shows "B", yet the committed text is still
    // "250".
    EXPECT_EQ(f.Text(static_cast<int>(done->wp)), L"B");
}

// The owner hears that the line is gone, so it can show its own lines again.
// The release of a key pressed elsewhere (the Enter or Escape that closed a menu
// whose choice opened this edit) leaves the edit open.
TEST(SkinList, OnlyKeysPressedInTheEditEndIt) {
    ListFixture f;
    f.list.BeginAddItem();
    f.Type(L"four");
    // Only releases are sent here, as if the presses went to another window; the edit must stay
    // open after each.
    for (WPARAM vk : {VK_RETURN, VK_ESCAPE}) {
        SendMessageW(f.list.EditBox(), WM_KEYUP, vk, 0);
        EXPECT_TRUE(f.list.EditBox()) << vk;
    }
    f.Key(VK_RETURN);
    EXPECT_FALSE(f.list.EditBox());
    EXPECT_EQ(f.Text(3), L"four");
}

// Committing empty text removes the added line, so the count returns to 3. Instead of a done
// notice the parent gets a dropped notice: wParam 3 (the removed index), lParam 77.
TEST(SkinList, EmptyCommitRemovesTheItemAndSaysSo) {
    ListFixture f;
    f.list.BeginAddItem();
    f.Type(L"");
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Count(), 3);
    PumpMessages();
    EXPECT_EQ(f.parent.Count(kListEditDoneMessage), 0u);
    const RecordedMessage* dropped = f.parent.Last(kListEditDroppedMessage);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->wp, 3u);
    EXPECT_EQ(dropped->lp, 77);
}

// A new line below the last one shown is scrolled into view before its edit
// box opens over it, so the name is typed where the user sees it.
TEST(SkinList, ANewLineIsScrolledIntoViewUnderItsEdit) {
    // 23 lines of 18 px (414 px) far overflow the 100 px list, so the new line at index 23 starts
    // below the visible part.
    ListFixture f;
    for (int i = 0; i < 20; ++i)
        SendMessageW(f.list.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"more"));
    f.list.BeginAddItem();
    ASSERT_TRUE(f.list.EditBox());
    RECT client, edit;
    GetClientRect(f.list.Handle(), &client);
    GetWindowRect(f.list.EditBox(), &edit);
    // With a null source, MapWindowPoints converts screen coordinates into the list's client
    // coordinates. Passing the RECT as two POINTs maps both corners.
    MapWindowPoints(nullptr, f.list.Handle(), reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_GE(edit.top, client.top);
    EXPECT_LE(edit.bottom, client.bottom);
    // A top index above 0 shows the list scrolled down to reach the new line.
    EXPECT_GT(SendMessageW(f.list.Handle(), LB_GETTOPINDEX, 0, 0), 0);

    // And back up: a line above the first one shown becomes the first.
    f.list.ScrollIntoView(2);
    EXPECT_EQ(SendMessageW(f.list.Handle(), LB_GETTOPINDEX, 0, 0), 2);
    f.list.ScrollIntoView(3); // shown already: nothing moves
    EXPECT_EQ(SendMessageW(f.list.Handle(), LB_GETTOPINDEX, 0, 0), 2);
}

// The in-place edit and whatever the system paints opaque in the list take the list's colours.
TEST(SkinList, TheEditAndTheSystemsOwnPaintingTakeTheListsColours) {
    // The list's background brush and text colour drive both colour messages: the one the parent
    // receives for the list and the one the list receives for its edit.
    ListFixture f;
    // 0x121212 has three equal bytes, so the COLORREF is the same grey in any byte order.
    UniqueBrush brush(CreateSolidBrush(0x121212));
    f.list.backgroundBrush = brush.get();
    f.list.textColour = 0xFFFFFF;
    Canvas canvas(4, 4);
    // WM_CTLCOLORLISTBOX goes to the parent. The test expects the list's brush back, so the parent
    // passes the message on to the list.
    const LRESULT forList =
        SendMessageW(f.parent.Handle(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(canvas.dc.get()),
                     reinterpret_cast<LPARAM>(f.list.Handle()));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(forList), brush.get());
    EXPECT_EQ(GetBkColor(canvas.dc.get()), 0x121212u);

    f.list.BeginAddItem();
    // Resets the DC background to white so the next check shows that the edit's colour handler
    // sets it again.
    SetBkColor(canvas.dc.get(), 0xFFFFFF);
    const LRESULT forEdit =
        SendMessageW(f.list.Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(canvas.dc.get()),
                     reinterpret_cast<LPARAM>(f.list.EditBox()));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(forEdit), brush.get());
    EXPECT_EQ(GetBkColor(canvas.dc.get()), 0x121212u);
    EXPECT_EQ(GetTextColor(canvas.dc.get()), 0xFFFFFFu);
    // Escape cancels the added line and closes the edit before the fixture is destroyed.
    f.Key(VK_ESCAPE);
}

TEST(SkinList, RenameIsDigitsOnlyKeepsItemDataAndEscapeRemovesTheItem) {
    ListFixture f;
    EXPECT_EQ(f.list.BeginEditSelected(), -1); // nothing selected
    EXPECT_FALSE(f.list.EditBox());
    SendMessageW(f.list.Handle(), LB_SETCURSEL, 1, 0);
    EXPECT_EQ(f.list.BeginEditSelected(), 140);
    ASSERT_TRUE(f.list.EditBox());
    EXPECT_TRUE(GetWindowLongW(f.list.EditBox(), GWL_STYLE) & ES_NUMBER);
    EXPECT_EQ(SendMessageW(f.list.EditBox(), EM_GETLIMITTEXT, 0, 0), 20);
    RECT edit;
    GetWindowRect(f.list.EditBox(), &edit);
    MapWindowPoints(nullptr, f.list.Handle(), reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_EQ(edit.left, 16 + 5);
    f.Type(L"25");
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Text(1), L"25");
    // Renaming replaces only the text; the full item data, high word included, survives.
    EXPECT_EQ(SendMessageW(f.list.Handle(), LB_GETITEMDATA, 1, 0), (5 << 16) + 140);

    SendMessageW(f.list.Handle(), LB_SETCURSEL, 0, 0);
    f.list.BeginEditSelected();
    f.Key(VK_ESCAPE);
    EXPECT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Text(0), L"25");
    PumpMessages();
    // The single done notice comes from the earlier rename; the Escape produces a dropped notice
    // for index 0 instead.
    EXPECT_EQ(f.parent.Count(kListEditDoneMessage), 1u);
    ASSERT_NE(f.parent.Last(kListEditDroppedMessage), nullptr);
    EXPECT_EQ(f.parent.Last(kListEditDroppedMessage)->wp, 0u);
}

TEST(SkinList, FocusLeavingTheEditCommitsAndFocusLeavingTheListHidesItsParent) {
    auto f = std::make_unique<ListFixture>();
    f->list.BeginAddItem();
    f->Type(L"five");
    // Focus leaving the edit commits, just as Enter does.
    SendMessageW(f->list.EditBox(), WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(f->list.EditBox());
    EXPECT_EQ(f->Text(3), L"five");

    HWND parent = f->parent.Handle();
    SendMessageW(f->list.Handle(), WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(IsWindow(parent)); // the no-hide flag keeps it
    f->list.noHide = 0;
    SendMessageW(f->list.Handle(), WM_KILLFOCUS, 0, 0);
    // With noHide cleared, focus loss destroys the parent window, not merely hides it, so IsWindow
    // fails.
    EXPECT_FALSE(IsWindow(parent));
}

TEST(SkinList, WheelScrollsOneLineAndRightClickAndDeleteNotify) {
    ListFixture f;
    for (int i = 0; i < 20; ++i)
        SendMessageW(f.list.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"more"));
    // The wheel delta is a signed short in the high word; -360 is three notches down. The cast
    // keeps its bits. The top index moves by only one line, and +120 moves it back up by one.
    SendMessageW(f.list.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-360)), 0);
    EXPECT_EQ(SendMessageW(f.list.Handle(), LB_GETTOPINDEX, 0, 0), 1);
    SendMessageW(f.list.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(SendMessageW(f.list.Handle(), LB_GETTOPINDEX, 0, 0), 0);

    // A right-button press posts a right-click notice carrying the listId.
    SendMessageW(f.list.Handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    PumpMessages();
    ASSERT_NE(f.parent.Last(kListRightClickMessage), nullptr);
    EXPECT_EQ(f.parent.Last(kListRightClickMessage)->lp, 77);
}

// The Delete key is the list's own message: it counts once whichever loop
// dispatches it, ours or a loop of the system's (a message box, a file dialog),
// and never while an in-place edit is open.
TEST(SkinList, TheDeleteKeyNotifiesUnderEveryLoopButNotWhileEditing) {
    // Each case sets whether the app's pretranslate chain sees the message first, whether an edit
    // is open, and how many delete notices are expected.
    const struct {
        const char* what;
        bool ourLoop;
        bool editing;
        size_t notices;
    } cases[] = {
        {"our loop", true, false, 1},
        {"a loop of the system", false, false, 1},
        {"an edit is open", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListFixture f;
        if (c.editing)
            f.list.BeginAddItem();
        // Builds the key message by hand, as a loop would take it from the queue.
        MSG del{f.list.Handle(), WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
        // In the app's loop the pretranslate chain goes first, and the message is dispatched only
        // if the chain declines it. A system loop just dispatches. Either path must yield exactly
        // one notice.
        if (!c.ourLoop || !CWindow::PreTranslateChain(del))
            DispatchMessageW(&del);
        PumpMessages();
        EXPECT_EQ(f.parent.Count(kListDeleteKeyMessage), c.notices);
        // Escape closes the edit opened for this case, removing its blank line.
        if (c.editing)
            f.Key(VK_ESCAPE);
    }
}

// --------------------------------------------------------------------- slider

std::wstring Thumb() { return ProgramFolder() + L"Skins\\arrow_below.bmp"; }

// Create fails when the thumb picture cannot be loaded, and it leaves no window behind.
TEST(SkinSlider, MissingThumbPictureCreatesNothing) {
    RecordingParent parent;
    CClickSlider slider;
    EXPECT_FALSE(
        slider.Create(L"Z:\\no\\such.bmp", L"", L"", parent.Handle(), 107, true, RECT{0, 0, 232, 11}));
    EXPECT_EQ(slider.Handle(), nullptr);
}

// The track is 232 px wide (252 minus 20) with range 0..255, and values run reversed. SetPos(255)
// puts the thumb at x = 0. SetPos(-1) clamps to the far end, 232 - w, and reads 0. While dragged
// the thumb shows visual state 3, and after release state 1.
TEST(SkinSlider, SetPosAndDragToTheLeftEndReleasesAtTheMaximum) {
    RecordingParent parent;
    CClickSlider slider;
    ASSERT_TRUE(slider.Create(Thumb(), Thumb(), Thumb(), parent.Handle(), 107, true, RECT{20, 20, 252, 31}));
    slider.SetRange(0, 255);
    CPSlider& thumb = slider.Thumb();
    const int w = thumb.Geometry().thumbWidth;
    auto thumbLeft = [&] {
        RECT r;
        GetWindowRect(thumb.Handle(), &r);
        MapWindowPoints(nullptr, slider.Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r.left;
    };
    thumb.SetPos(255);
    EXPECT_EQ(thumbLeft(), 0);
    thumb.SetPos(-1);
    EXPECT_EQ(thumbLeft(), 232 - w);
    EXPECT_EQ(thumb.Value(), 0);

    thumb.SetPos(100);
    SendMessageW(thumb.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // -498 stored as a WORD is read back as a signed x of -498, far left of the track, so the
    // thumb clamps at x = 0 and the release reads 255.
    SendMessageW(thumb.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-498), 2));
    EXPECT_EQ(thumbLeft(), 0);
    EXPECT_EQ(thumb.VisualState(), 3);
    SendMessageW(thumb.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(thumb.Value(), 255);
    EXPECT_EQ(thumb.VisualState(), 1);
    // The thumb tells its track with its own notice, never with a mouse message.
    MSG queued;
    // PM_NOREMOVE leaves the queued messages in place for PumpMessages below.
    EXPECT_FALSE(PeekMessageW(&queued, slider.Handle(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    EXPECT_TRUE(
        PeekMessageW(&queued, slider.Handle(), kSliderValueMessage, kSliderValueMessage, PM_NOREMOVE));
    PumpMessages();
    // The track relays the drag value (from before the move) turned round, then reports the release.
    const RecordedMessage* value = parent.Last(kSliderValueMessage);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->lp, 107);
    // Example: with a 12 px thumb the travel is 220 px. before = 220*155/255 = 133 in integer
    // division, and 255 - 255*133/220 = 255 - 154 = 101.
    const int before = (232 - w) * (255 - 100) / 255;
    EXPECT_EQ(static_cast<int>(value->wp), 255 - 255 * before / (232 - w));
    ASSERT_EQ(parent.Count(kSliderDoneMessage), 1u);
    EXPECT_EQ(parent.Last(kSliderDoneMessage)->lp, 107);
    // The release goes to the parent only as the done notice, never as WM_LBUTTONUP.
    EXPECT_EQ(parent.Count(WM_LBUTTONUP), 0u);
}

// A move and release on the track at x = 0 leave the thumb's value at 200. They still post a value
// of 255 (the left end) and one done notice.
TEST(SkinSlider, PressOnTheTrackLeavesTheThumbButStillReportsTheRelease) {
    RecordingParent parent;
    CClickSlider slider;
    ASSERT_TRUE(slider.Create(Thumb(), Thumb(), Thumb(), parent.Handle(), 108, true, RECT{20, 60, 252, 71}));
    slider.SetRange(0, 255);
    slider.Thumb().SetPos(200);
    SendMessageW(slider.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 5));
    SendMessageW(slider.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(0, 5));
    PumpMessages();
    EXPECT_EQ(slider.Thumb().Value(), 200);
    ASSERT_NE(parent.Last(kSliderValueMessage), nullptr);
    EXPECT_EQ(parent.Last(kSliderValueMessage)->wp, 255u); // the track's left end
    EXPECT_EQ(parent.Count(kSliderDoneMessage), 1u);
}

// red is horizontal, 232 px wide, range 0..255. hue is vertical (false), 184 px tall, range
// 0..1530. A press, move and release at one point must leave each tested value unchanged. Hover
// shows state 2 without capturing the mouse.
TEST(SkinSlider, AClickOnTheThumbKeepsItsValueAndHoverDoesNotHoldTheMouse) {
    RecordingParent parent;
    CClickSlider red, hue;
    ASSERT_TRUE(red.Create(Thumb(), Thumb(), Thumb(), parent.Handle(), 107, true, RECT{20, 100, 252, 111}));
    red.SetRange(0, 255);
    const std::wstring left = ProgramFolder() + L"Skins\\arrow_left.bmp";
    ASSERT_TRUE(hue.Create(left, left, left, parent.Handle(), 110, false, RECT{300, 10, 320, 194}));
    hue.SetRange(0, 1530);
    for (CClickSlider* slider : {&red, &hue}) {
        CPSlider& thumb = slider->Thumb();
        for (int v : {1, 37, 128, 200, 254, 700, 1529}) {
            // Values above a slider's maximum are skipped, so red tries only up to 254 while hue
            // also tries 700 and 1529.
            if (v > thumb.Geometry().maximum)
                continue;
            thumb.SetPos(v);
            SendMessageW(thumb.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
            SendMessageW(thumb.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, 3));
            SendMessageW(thumb.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
            EXPECT_EQ(thumb.Value(), v);
        }
    }
    PumpMessages();
    CPSlider& thumb = red.Thumb();
    SendMessageW(thumb.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(thumb.VisualState(), 2);
    EXPECT_NE(GetCapture(), thumb.Handle());
    SendMessageW(thumb.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(thumb.VisualState(), 1);
    // Disabled with its track: a press does not start a drag.
    red.Enable(false);
    thumb.SetPos(128);
    SendMessageW(thumb.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(thumb.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-100), 3));
    SendMessageW(thumb.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(thumb.Value(), 128);
    EXPECT_NE(GetCapture(), thumb.Handle());
}

// ---------------------------------------------------------------------- menus

TEST(SkinMenu, WidthHeightsAndMarkedSelectedItem) {
    RecordingParent owner;
    CExMenu menu(nullptr);
    menu.Attach(CreatePopupMenu());
    // The last argument is -1 for a plain item and 1 for the marked one. The menu's width is 64
    // after the three items are appended.
    menu.AppendItem(2005, L"abc", nullptr, -1);
    menu.AppendItem(2006, L"abcde", nullptr, 1);
    menu.AppendItem(2007, L"abcdefgh", nullptr, -1);
    EXPECT_EQ(menu.width, 64);
    EXPECT_EQ(GetMenuItemCount(menu.Handle()), 3);
    // MEASUREITEMSTRUCT fields in order: CtlType, CtlID, itemID, itemWidth, itemHeight, itemData.
    // Id 1 is not in the menu, so its height stays 0.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 1, 0, 0, 0};
    menu.MeasureItem(mis);
    EXPECT_EQ(mis.itemHeight, 0u);
    mis.itemID = 2006;
    menu.MeasureItem(mis);
    EXPECT_EQ(mis.itemHeight, 20u);
    EXPECT_EQ(mis.itemWidth, 64u);
    EXPECT_EQ(menu.TotalHeight(), 20);

    Canvas canvas(64, 20);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = 2006;
    dis.itemState = ODS_SELECTED;
    dis.hDC = canvas.dc.get();
    dis.hwndItem = reinterpret_cast<HWND>(menu.Handle());
    dis.rcItem = RECT{0, 0, 64, 20};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // The item data is read back from the menu so DrawItem gets the same value the system would
    // pass.
    ASSERT_TRUE(GetMenuItemInfoW(menu.Handle(), 2006, FALSE, &info));
    dis.itemData = info.dwItemData;
    menu.DrawItem(dis);
    // Near the right edge, the selected marked item is painted 0x0160E6, the same value the border
    // test expects for the outer frame.
    EXPECT_EQ(canvas.At(60, 1), static_cast<COLORREF>(0x0160E6));
}

// Two menus alive at once (a menu and its submenu, or two windows' menus): each
// item is measured and drawn by the menu it belongs to, through its item data.
TEST(SkinMenu, OwnerDrawnItemsFindTheirOwnMenu) {
    // Both menus use id 2001, so only the item data can tell the items apart. first measures 20
    // and second, with itemHeight 30, measures 32. Both draw 0x121212 at (60,1).
    RecordingParent owner;
    CExMenu first(nullptr), second(nullptr);
    first.Attach(CreatePopupMenu());
    second.Attach(CreatePopupMenu());
    first.AppendItem(2001, L"same id", nullptr, 1);
    second.AppendItem(2001, L"same id", nullptr, -1);
    second.itemHeight = 30;
    for (CExMenu* menu : {&first, &second}) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        ASSERT_TRUE(GetMenuItemInfoW(menu->Handle(), 0, TRUE, &info));
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, 2001, 0, 0, info.dwItemData};
        SendMessageW(owner.Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        EXPECT_EQ(mis.itemHeight, menu == &first ? 20u : 32u);
        Canvas canvas(64, 20);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = 2001;
        dis.hDC = canvas.dc.get();
        dis.hwndItem = reinterpret_cast<HWND>(menu->Handle());
        dis.rcItem = RECT{0, 0, 64, 20};
        dis.itemData = info.dwItemData;
        SendMessageW(owner.Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        EXPECT_EQ(canvas.At(60, 1), static_cast<COLORREF>(0x121212)); // drawn, on the menu's background
    }
}

// Owner-drawn items reach their owner through the same messages whoever made
// them: item data that is not one of our live items is never read or called.
TEST(SkinMenu, ItemDataThatIsNotOursIsLeftAlone) {
    // Three kinds of foreign item data: a small integer, a record shaped like an item, and data
    // from a destroyed menu. For each, both handlers return 0, the preset height 7 is kept and the
    // canvas pixel is unchanged.
    RecordingParent owner;
    // Shaped like one of our items once was: a pointer, then a marker.
    struct Foreign {
        void* table;
        uint32_t marker;
    } foreign{nullptr, 0x4D4E4B53};
    ULONG_PTR destroyed = 0;
    {
        CExMenu gone(nullptr);
        gone.Attach(CreatePopupMenu());
        gone.AppendItem(2001, L"gone", nullptr, -1);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        ASSERT_TRUE(GetMenuItemInfoW(gone.Handle(), 0, TRUE, &info));
        // Once the block ends, gone is destroyed, and this copied value belongs to no live item.
        destroyed = info.dwItemData;
    }
    const struct {
        const char* what;
        ULONG_PTR data;
    } cases[] = {
        {"an index another library keeps", 3},
        {"a record of another library", reinterpret_cast<ULONG_PTR>(&foreign)},
        {"an item of a menu already destroyed", destroyed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // itemHeight is preset to 7 so any write by the handler would show.
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, 2001, 0, 7, c.data};
        EXPECT_EQ(SendMessageW(owner.Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), 0);
        EXPECT_EQ(mis.itemHeight, 7u);
        Canvas canvas(64, 20);
        const COLORREF before = canvas.At(60, 1);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = 2001;
        dis.hDC = canvas.dc.get();
        dis.rcItem = RECT{0, 0, 64, 20};
        dis.itemData = c.data;
        EXPECT_EQ(SendMessageW(owner.Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 0);
        EXPECT_EQ(canvas.At(60, 1), before);
    }
}

TEST(SkinMenu, BorderIsOneOrangeAndTwoDarkFrames) {
    Canvas canvas(40, 40);
    // The rectangle lies at 100,100, yet pixels (0,0) and (39,39) are checked: the border is
    // placed by the rectangle's size at the DC origin. It is one orange pixel deep, then dark at
    // depths 1 and 2.
    DrawMenuBorder(canvas.dc.get(), RECT{100, 100, 140, 140});
    EXPECT_EQ(canvas.At(0, 0), static_cast<COLORREF>(0x0160E6));
    EXPECT_EQ(canvas.At(39, 39), static_cast<COLORREF>(0x0160E6));
    EXPECT_EQ(canvas.At(1, 1), static_cast<COLORREF>(0x121212));
    EXPECT_EQ(canvas.At(2, 20), static_cast<COLORREF>(0x121212));
    EXPECT_TRUE(InstallMenuBorderHook());
    // A second install also reports success.
    EXPECT_TRUE(InstallMenuBorderHook());
}

// ---------------------------------------------------------------------- fonts

struct FontFacts {
    bool variablePitch = false;
    std::wstring face;
    int narrow = 0, wide = 0; // widths of "iiiiiiii" and "WWWWWWWW"
};

// Selects the font into a scratch DC and reads its pitch, the face GDI actually chose, and the
// widths of two eight-letter strings.
FontFacts FactsOf(HFONT font) {
    Canvas canvas(4, 4);
    SelectGuard select(canvas.dc.get(), font);
    FontFacts facts;
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.dc.get(), &tm);
    facts.variablePitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0; // set means variable
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(canvas.dc.get(), LF_FACESIZE, face);
    facts.face = face;
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc.get(), L"iiiiiiii", 8, &size);
    facts.narrow = size.cx;
    GetTextExtentPoint32W(canvas.dc.get(), L"WWWWWWWW", 8, &size);
    // A proportional face makes eight W's wider than eight i's; a fixed-pitch face makes them
    // equal.
    facts.wide = size.cx;
    return facts;
}

// Captions, labels and menus are drawn in the skin's face, a proportional one,
// never in a fixed-pitch face the system picks for want of a name.
TEST(SkinFonts, CaptionsLabelsAndMenusAreProportionalInTheSkinFace) {
    RecordingParent parent;
    CBitmapBtn button, wide;
    ASSERT_TRUE(button.Create(RECT{5, 5, 90, 30}, parent.Handle()));
    ASSERT_TRUE(wide.Create(RECT{5, 40, 90, 65}, parent.Handle()));
    // A taller and narrower caption font must still come out proportional and in the skin face.
    wide.fontHeight = 18;
    wide.fontWidth = 7;
    // The reference font is requested by kSkinFontFace. Comparing against the face GDI reports for
    // it, not the requested name, checks that every case landed on the same real face.
    const UniqueFont skinFace(CreateFontW(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          FF_SWISS | VARIABLE_PITCH, kSkinFontFace));
    const FontFacts reference = FactsOf(skinFace.get());
    ASSERT_FALSE(reference.face.empty());
    const struct {
        const char* what;
        UniqueFont font;
    } cases[] = {
        {"button caption", button.CaptionFont()},
        {"narrowed button caption", wide.CaptionFont()},
        {"label", CreateSkinFont(15, 0, 800)},
        {"small label", CreateSkinFont(11, 0, 400)},
        {"menu", CreateMenuFont()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.font);
        const FontFacts facts = FactsOf(c.font.get());
        EXPECT_TRUE(facts.variablePitch);
        EXPECT_EQ(facts.face, reference.face);
        EXPECT_LT(facts.narrow, facts.wide);
    }
}

// --------------------------------------------------- dialogs and the modal loop

class ProbeDialog : public CSkinnedDialog {
public:
    // Setup runs inside the base-class initializer, before texts is constructed; it only stores
    // the address of texts.
    explicit ProbeDialog(bool filter) : CSkinnedDialog(Setup(filter)) {}
    int preTranslated = 0;
    std::vector<std::wstring> texts;

protected:
    // Posts Enter, then Escape, then WM_APP + 1. With the key filter on, only WM_APP + 1 gets
    // through, and it ends the dialog with 7. Without the filter, Enter ends it first.
    bool OnInitDialog() override {
        PostMessageW(hwnd_, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(hwnd_, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(hwnd_, WM_APP + 1, 0, 0);
        return true;
    }
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP + 1) {
            EndDialog(7);
            return 0;
        }
        return CSkinnedDialog::OnMessage(msg, wp, lp);
    }
    // Counts WM_APP + 1 as it passes through the modal loop's pretranslate step, before the base
    // class handles it.
    bool PreTranslateMessage(MSG& msg) override {
        if (msg.message == WM_APP + 1)
            ++preTranslated;
        return CSkinnedDialog::PreTranslateMessage(msg);
    }

private:
    // The dialog loads the skin file named here and fills texts with textCount entries starting at
    // 700.
    SkinnedWindowSetup Setup(bool filter) {
        SkinnedWindowSetup setup;
        setup.skinFile = L"skin_reset_warn.ini";
        setup.filterKeys = filter;
        setup.texts = &texts;
        setup.firstText = 700;
        setup.textCount = 5;
        return setup;
    }
};

// RunModal returns the EndDialog value, 7. WM_APP + 1 passes the pretranslate step exactly once.
// After the loop the parent is enabled again and the dialog handle is cleared.
TEST(SkinDialog, ModalLoopRunsPreTranslateAndSwallowsEnterAndEscape) {
    RecordingParent parent;
    ProbeDialog dialog(true);
    DialogTemplate tpl(WS_POPUP, 100, 60);
    EXPECT_EQ(dialog.RunModal(tpl, parent.Handle()), 7);
    EXPECT_EQ(dialog.preTranslated, 1);
    EXPECT_EQ(dialog.texts.size(), 5u);
    EXPECT_TRUE(IsWindowEnabled(parent.Handle()));
    EXPECT_EQ(dialog.Handle(), nullptr);
}

// With filterKeys off, the posted Enter ends the dialog with IDOK before WM_APP + 1 arrives.
TEST(SkinDialog, WithoutTheFilterEnterEndsTheDialog) {
    RecordingParent parent;
    ProbeDialog dialog(false);
    DialogTemplate tpl(WS_POPUP, 100, 60);
    EXPECT_EQ(dialog.RunModal(tpl, parent.Handle()), IDOK);
}

// The child is sized 305x164, not to its 100x60 template. Its window region cuts a rounded corner
// at (0,0) but keeps the centre. A left press on it posts WM_NCLBUTTONDOWN with HTCAPTION to the
// parent, carrying the same lParam, so dragging the panel moves its parent.
TEST(SkinDialog, SizedToItsPictureShapedAndDraggedThroughItsParent) {
    RecordingParent parent;
    ProbeDialog panel(true);
    DialogTemplate tpl(WS_CHILD | WS_VISIBLE, 100, 60);
    ASSERT_TRUE(panel.CreateChild(tpl, parent.Handle()));
    RECT r;
    GetWindowRect(panel.Handle(), &r);
    EXPECT_EQ(r.right - r.left, 305);
    EXPECT_EQ(r.bottom - r.top, 164);
    UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    EXPECT_NE(GetWindowRgn(panel.Handle(), region.get()), ERROR);
    EXPECT_FALSE(PtInRegion(region.get(), 0, 0)); // rounded corner
    EXPECT_TRUE(PtInRegion(region.get(), 150, 80));
    SendMessageW(panel.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    PumpMessages();
    const RecordedMessage* drag = parent.Last(WM_NCLBUTTONDOWN);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->wp, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(drag->lp, MAKELPARAM(30, 40));
    // Destroys the child while its parent still exists.
    DestroyWindow(panel.Handle());
}

} // namespace
