// A thousand paints of a skinned window with captioned buttons, a slider and an
// owner-drawn list must not leave GDI objects behind; neither must building and
// destroying the window again and again.
#include "config/skin/tests/win32/gui_objects.h"
#include "config/skin/win32/list_box_ex.h"
#include "config/skin/win32/skinned_dialog.h"
#include "config/skin/win32/slider.h"
#include "skins/skin_art_ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Paints a skin with three captioned buttons in different states, an owner-drawn list with a brush
// of its own and a slider, so one paint reaches each of the drawing paths that the leak tests
// count.
class ProbeWindow : public CSkinnedDialog {
public:
    // Setup is static because it runs as the base-class constructor's argument, before any member
    // of this class exists.
    ProbeWindow() : CSkinnedDialog(Setup()) {}
    CBitmapBtn buttons[3];
    CListBoxEx list;
    CClickSlider slider;
    UniqueBrush listBrush{CreateSolidBrush(0x121212)};

private:
    static SkinnedWindowSetup Setup() {
        SkinnedWindowSetup setup;
        setup.skinFile = L"skin_reset_warn.ini";
        return setup;
    }
    // Each button gets a caption and a state of its own: index 1 is checked, index 2 disabled and
    // index 0 given a tooltip, so every paint covers each of these drawing paths.
    void BuildControls(const SkinPictures& pictures) override {
        const int keys[] = {1, 2, 3};
        for (int i = 0; i < 3; ++i) {
            PlaceButton(buttons[i], keys[i], pictures);
            buttons[i].caption = L"Caption " + std::to_wstring(i);
        }
        buttons[1].SetChecked(1);
        EnableWindow(buttons[2].Handle(), FALSE);
        buttons[0].SetTooltipText(L"tip");
        // The list's id, 4096, is the CtlID that the paint loop puts into its WM_DRAWITEM for the
        // list.
        list.Create(RECT{10, 30, 150, 110}, hwnd_, 4096);
        list.backgroundBrush = listBrush.get();
        for (int i = 0; i < 5; ++i) {
            const LRESULT at =
                SendMessageW(list.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"item"));
            // i % 2 alternates the item data between IDB_EVENT_KEY_DOWN and the id after it, so
            // items 0, 2 and 4 draw different art from items 1 and 3.
            SendMessageW(list.Handle(), LB_SETITEMDATA, static_cast<WPARAM>(at),
                         IDB_EVENT_KEY_DOWN + (i % 2));
        }
        const std::wstring thumb = ProgramFolder() + L"Skins\\arrow_below.bmp";
        RECT track{160, 40, 290, 51};
        // One picture serves for all three thumb pictures; when Create fails, the window is built
        // without a set-up slider and the test still runs.
        if (slider.Create(thumb, thumb, thumb, hwnd_, 107, true, track)) {
            slider.SetRange(0, 255);
            // The slider's background is cut from the window's normal picture at the track
            // rectangle, so it matches what lies beneath it.
            WindowDc dc(hwnd_);
            CutSkinPiece(dc.get(), slider.BackgroundPiece(), pictures.states->normal.get(), track.left,
                         track.top, track.right, track.bottom);
            slider.Thumb().SetPos(100);
        }
    }
    void DrawLabels(HDC dc) override {
        DrawLabel(dc, L"Label", RECT{21, 62, 283, 96}, 12, 0, 400, 0x525252, DT_WORDBREAK);
    }
};

// Dispatches only what is already queued and returns as soon as the queue is empty, without
// waiting for more.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

TEST(SkinGdi, ThousandPaintsLeaveNoObjectsBehind) {
    DialogTemplate tpl(WS_POPUP | WS_VISIBLE, 100, 100);
    auto window = std::make_unique<ProbeWindow>();
    ASSERT_TRUE(window->CreateChild(tpl, nullptr));
    Pump();
    // Twenty real redraws before the first count let one-time allocations happen outside the
    // measured span.
    for (int i = 0; i < 20; ++i) {
        RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
    }
    // Paints go to a screen-compatible bitmap: the same GDI work as on screen,
    // without waiting for the display each time.
    WindowDc screen(window->Handle());
    UniqueMemoryDc target(CreateCompatibleDC(screen.get()));
    UniqueBitmap canvas(CreateCompatibleBitmap(screen.get(), 400, 300));
    SelectGuard selectCanvas(target.get(), canvas.get());
    // Counted only after the canvas and its selection exist, so these objects lie inside both
    // counts.
    const long before = GdiObjectCount();
    // Each pass paints the window body, then sends the WM_DRAWITEM that its buttons and list would
    // get from the system; button items are drawn pressed on every third pass.
    for (int i = 0; i < 1000; ++i) {
        window->PaintInto(target.get());
        for (CBitmapBtn& b : window->buttons) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_BUTTON;
            dis.hwndItem = b.Handle();
            dis.hDC = target.get();
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (i % 3 == 0) ? ODS_SELECTED : 0;
            GetClientRect(b.Handle(), &dis.rcItem);
            SendMessageW(window->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        }
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = 4096;
        dis.hwndItem = window->list.Handle();
        dis.hDC = target.get();
        // Cycles through the five items, selected on odd passes, with the item data and rectangle
        // that the list itself reports, so the drawing picks the same art it would on screen.
        dis.itemID = static_cast<UINT>(i % 5);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (i % 2) ? ODS_SELECTED : 0;
        dis.itemData =
            static_cast<ULONG_PTR>(SendMessageW(window->list.Handle(), LB_GETITEMDATA, dis.itemID, 0));
        SendMessageW(window->list.Handle(), LB_GETITEMRECT, dis.itemID,
                     reinterpret_cast<LPARAM>(&dis.rcItem));
        SendMessageW(window->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        // Toggling button 0's check on each pass draws it both checked and unchecked.
        window->buttons[0].SetChecked(i % 2);
        // Passes 0, 100, ..., 900 also run ten full redraws through the window's own paint path.
        if (i % 100 == 0) {
            RedrawWindow(window->Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Pump();
        }
    }
    const long after = GdiObjectCount();
    // A few one-time caches of the system may appear; a leak per paint would show a thousand.
    EXPECT_LE(after, before + 16) << "before " << before << ", after " << after;
    DestroyWindow(window->Handle());
}

TEST(SkinGdi, BuildingAndDestroyingWindowsLeavesNoObjectsBehind) {
    // An ASSERT that fails inside the lambda returns only from this cycle, not from the test.
    auto cycle = [] {
        DialogTemplate tpl(WS_POPUP | WS_VISIBLE, 100, 100);
        auto window = std::make_unique<ProbeWindow>();
        ASSERT_TRUE(window->CreateChild(tpl, nullptr));
        Pump();
        DestroyWindow(window->Handle());
        Pump();
    };
    // Three uncounted cycles come first, so caches filled by the first builds are already in the
    // before count; a leak of one object per build would show as twenty.
    for (int i = 0; i < 3; ++i)
        cycle();
    const long before = GdiObjectCount();
    for (int i = 0; i < 20; ++i)
        cycle();
    const long after = GdiObjectCount();
    EXPECT_LE(after, before + 16) << "before " << before << ", after " << after;
}

} // namespace
