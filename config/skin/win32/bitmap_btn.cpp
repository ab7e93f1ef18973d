/*
 * Paints an owner-drawn button from one of four skin pictures, chosen by state, and can add a
 * caption composed off-screen. PreSubclassWindow forces the owner-draw style, and the parent
 * reflects WM_DRAWITEM back to OnReflectedMessage. DrawItem then picks the picture through
 * ChooseButtonPiece from the disabled, selected, checked, hover and pressed bits. The pressed flag
 * and the tooltip are kept in the RootState of the top-level window, so every button under that
 * window shares them. OnMessage keeps hover_ in step with mouse tracking, capture and focus.
 */
#include "config/skin/win32/bitmap_btn.h"

#include "config/skin/win32/screen_scale.h"

#include <commctrl.h>

namespace {

// Falls back to the parent when the window has no owner; used to find the window to activate on a
// press.
HWND OwnerOrParent(HWND hwnd) {
    HWND owner = GetWindow(hwnd, GW_OWNER);
    return owner ? owner : GetParent(hwnd);
}

// True only when the topmost window under the cursor is this one; a child or overlapping window
// there counts as not over.
bool CursorOver(HWND hwnd) {
    POINT pt;
    GetCursorPos(&pt);
    return WindowFromPoint(pt) == hwnd;
}

} // namespace

bool CBitmapBtn::Create(const RECT& rect, HWND parent) {
    return CreateControl(L"BUTTON", L"", 0x5000000B, rect, parent, 0);
}

// Without BS_OWNERDRAW the button would draw itself and never send WM_DRAWITEM, so the type bits
// are replaced; BM_SETSTYLE takes only the low word, hence the mask. Dropping WS_TABSTOP keeps the
// button out of the Tab order.
void CBitmapBtn::PreSubclassWindow() {
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW)
        SendMessageW(hwnd_, BM_SETSTYLE, (style & 0xFFFF) | BS_OWNERDRAW, TRUE);
    if (GetWindowLongW(hwnd_, GWL_STYLE) & WS_TABSTOP)
        SetWindowLongW(hwnd_, GWL_STYLE, GetWindowLongW(hwnd_, GWL_STYLE) & ~WS_TABSTOP);
}

// Moving the shared pointer in keeps the pictures alive while this button holds them. Drawing
// reads only left and top of the rectangle and copies from there at the client size. Border and
// tab stop are stripped so nothing is drawn around the art.
void CBitmapBtn::SetSkinImages(SharedSkinPictures pictures, int left, int top, int right, int bottom) {
    pictures_ = std::move(pictures);
    piece_ = RECT{left, top, right, bottom};
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    if (style & (WS_BORDER | WS_TABSTOP))
        SetWindowLongW(hwnd_, GWL_STYLE, style & ~(WS_BORDER | WS_TABSTOP));
}

// Skips the repaint when the value is unchanged; any nonzero value counts as checked when drawing.
void CBitmapBtn::SetChecked(int checked) {
    if (checked == checked_)
        return;
    checked_ = checked;
    Repaint();
}

// DrawItem reads this field, not the window text, so a caption set before the window exists is
// still drawn once it is created.
void CBitmapBtn::SetCaption(const std::wstring& text) {
    caption = text;
    if (hwnd_)
        SetWindowTextW(hwnd_, text.c_str());
}

// Zero when no root state is found for the window.
int CBitmapBtn::PressedFlag() const {
    const RootState* root = RootStateOf(hwnd_);
    return root ? root->pressed : 0;
}

// A new font is built from the public fields on each call, and the returned owner deletes it, so
// each captioned draw makes and frees one.
UniqueFont CBitmapBtn::CaptionFont() const {
    return CreateSkinFont(fontHeight, fontWidth, fontWeight, fontFace.c_str());
}

// Writes the flag shared by every button of the top-level window; without a root state the call
// does nothing.
void CBitmapBtn::SetPressed(int pressed) {
    if (RootState* root = RootStateOf(hwnd_))
        root->pressed = pressed;
}

// Invalidates without erasing and paints at once; the owner-drawn copy covers the whole client
// area.
void CBitmapBtn::Repaint() {
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
        UpdateWindow(hwnd_);
    }
}

// Unlike Repaint this also asks for an erase, which OnMessage answers with 0 and leaves to the
// drawing.
void CBitmapBtn::Redraw() {
    if (hwnd_)
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// The tooltip is created on first use and stored in the root state, so all buttons under one
// top-level window share it; IsWindow catches a stored handle whose window is already gone.
void CBitmapBtn::SetTooltipText(const wchar_t* text) {
    if (!text || !hwnd_)
        return;
    RootState* root = RootStateOf(hwnd_);
    if (!root)
        return;
    HWND top = GetAncestor(hwnd_, GA_ROOT);
    if (!root->tooltip || !IsWindow(root->tooltip)) {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        // Owned by the top-level window, so it goes with it.
        root->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, top, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
        if (!root->tooltip)
            return;
    }
    // The tool is keyed by the parent and the button's handle; the same pair identifies it again
    // when it is deleted on WM_DESTROY.
    TOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS; // the tooltip watches the button's mouse itself
    ti.hwnd = GetParent(hwnd_);
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    ti.hinst = GetModuleHandleW(nullptr);
    ti.lpszText = const_cast<wchar_t*>(text);
    // Registered once, and later calls only change the text; if adding fails, hasTool_ stays false
    // and the next call tries again.
    if (!hasTool_)
        hasTool_ = SendMessageW(root->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != FALSE;
    SendMessageW(root->tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(root->tooltip, TTM_ACTIVATE, TRUE, 0);
}

// Only WM_DRAWITEM is handled; returning false leaves other reflected messages to the default
// handling.
bool CBitmapBtn::OnReflectedMessage(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
    if (msg != WM_DRAWITEM)
        return false;
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    result = TRUE;
    return true;
}

// The piece from ChooseButtonPiece indexes the pictures in the order normal, over, down, disabled;
// if that state's picture is missing, nothing is drawn.
void CBitmapBtn::DrawItem(const DRAWITEMSTRUCT& dis) {
    ButtonState state;
    state.disabled = (dis.itemState & ODS_DISABLED) != 0;
    state.selected = (dis.itemState & ODS_SELECTED) != 0;
    state.checked = checked_ != 0;
    state.hover = hover_ != 0;
    state.pressedFlag = PressedFlag() != 0;
    HBITMAP picture = nullptr;
    if (pictures_) {
        const HBITMAP pictures[] = {pictures_->normal.get(), pictures_->over.get(), pictures_->down.get(),
                                    pictures_->disabled.get()};
        picture = pictures[static_cast<int>(ChooseButtonPiece(state))];
    }
    if (!picture)
        return; // a button without a look of its own
    RECT client;
    GetClientRect(hwnd_, &client);
    const int w = client.right, h = client.bottom;
    UniqueMemoryDc pictureDc(CreateCompatibleDC(dis.hDC));
    SelectGuard selectPicture(pictureDc.get(), picture);
    // With no caption the picture goes straight to the screen. With one, picture and text are
    // composed in a memory bitmap and copied in one step, so the text is never shown over a
    // half-drawn picture.
    if (caption.empty()) {
        BitBlt(dis.hDC, 0, 0, w, h, pictureDc.get(), piece_.left, piece_.top, SRCCOPY);
        return;
    }
    UniqueMemoryDc composeDc(CreateCompatibleDC(dis.hDC));
    UniqueBitmap composeBitmap(CreateCompatibleBitmap(dis.hDC, w, h));
    SelectGuard selectCompose(composeDc.get(), composeBitmap.get());
    BitBlt(composeDc.get(), 0, 0, w, h, pictureDc.get(), piece_.left, piece_.top, SRCCOPY);
    SetBkMode(composeDc.get(), TRANSPARENT);
    SetTextColor(composeDc.get(), ChooseCaptionColour(state, colours));
    UniqueFont font = CaptionFont();
    {
        SelectGuard selectFont(composeDc.get(), font.get());
        // leftIndent is in art pixels and is scaled here; the layout supplies both the text
        // rectangle and the DrawText format.
        const CaptionLayout layout =
            LayoutCaption({0, 0, w, h}, alignment, Scaled(leftIndent), lineFlags, verticalFlags);
        RECT r = ToRect(layout.rect);
        DrawTextW(composeDc.get(), caption.c_str(), -1, &r, layout.format);
    }
    BitBlt(dis.hDC, 0, 0, w, h, composeDc.get(), 0, 0, SRCCOPY);
}

// Clearing the shared press too means a press dragged off the button stops showing as down.
void CBitmapBtn::LeaveHover() {
    if (!hover_)
        return;
    hover_ = 0;
    SetPressed(0);
    Repaint();
}

LRESULT CBitmapBtn::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEMOVE: {
        const LRESULT r = DefaultProc(msg, wp, lp);
        // A button held down elsewhere keeps the mouse: this one does not light up.
        if (!hover_ && !(wp & MK_LBUTTON)) {
            hover_ = 1;
            // TME_LEAVE delivers one WM_MOUSELEAVE and must be requested again after it, so it is
            // set each time hover starts.
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd_, 0};
            TrackMouseEvent(&tme);
            Repaint();
        }
        return r;
    }
    case WM_MOUSELEAVE:
        LeaveHover();
        return DefaultProc(msg, wp, lp);
    case WM_LBUTTONDOWN: {
        // The top-level window of the owner or parent is activated before the press, so one click
        // on an inactive window both activates it and presses the button.
        HWND owner = OwnerOrParent(hwnd_);
        if (owner && GetAncestor(owner, GA_ROOT) != GetActiveWindow())
            SetActiveWindow(GetAncestor(owner, GA_ROOT));
        SetPressed(1);
        Repaint();
        return DefaultProc(msg, wp, lp);
    }
    case WM_LBUTTONUP: {
        const LRESULT r = DefaultProc(msg, wp, lp); // BN_CLICKED when released over the button
        SetPressed(0);
        Repaint();
        return r;
    }
    case WM_CAPTURECHANGED: {
        // The press ended (or was taken away) with the cursor elsewhere: the leave
        // notice of the tracking may never come for it.
        const LRESULT r = DefaultProc(msg, wp, lp);
        if (hover_ && !CursorOver(hwnd_))
            LeaveHover();
        return r;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = DefaultProc(msg, wp, lp);
        // Focus loss clears hover but leaves the shared press flag alone.
        hover_ = 0;
        Repaint();
        return r;
    }
    // Nothing is erased: DrawItem covers the client area, and erasing first would show a blank
    // flash.
    case WM_ERASEBKGND:
        return 0;
    // The shared tooltip outlives this button, so the tool is removed to stop it keeping this
    // window's handle.
    case WM_DESTROY:
        SetPressed(0);
        if (hasTool_) {
            if (RootState* root = RootStateOf(hwnd_); root && root->tooltip) {
                TOOLINFOW ti{};
                ti.cbSize = TTTOOLINFOW_V2_SIZE;
                ti.hwnd = GetParent(hwnd_);
                ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
                SendMessageW(root->tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
            }
            hasTool_ = false;
        }
        return DefaultProc(msg, wp, lp);
    default:
        return DefaultProc(msg, wp, lp);
    }
}
