/*
 * Builds a skinned window in OnCreate: texts reloaded, pictures loaded from the skin file, the
 * window sized to the Normal picture, controls placed by the subclass while the skin file is open,
 * and the mask set as the window region. Painting composes the background and labels in a memory
 * bitmap, then copies it to the screen once. Key filtering and dragging follow SkinnedWindowSetup,
 * and the pictures are dropped only at the window's final message.
 */
#include "config/skin/win32/skinned_dialog.h"
#include "config/skin/win32/skin_font.h"

#include <algorithm>

bool CSkinnedDialog::OnCreate() {
    if (setup_.texts) {
        // Emptied first: a dialog opened a hundred times keeps one text per id.
        setup_.texts->clear();
        LoadWindowTexts(*setup_.texts, setup_.firstText, setup_.textCount);
    }
    CIniAccessor skin(SkinPath());
    // skin_ points at this local only until BuildControls returns, so Skin() is usable during that
    // call alone.
    skin_ = &skin;
    SkinPictures pictures;
    LoadSkinPictures(skin, setup_.disabledKey, pictures);
    size_ = pictures.size;
    // Sized to the Normal picture before the controls are built.
    SetWindowPos(hwnd_, nullptr, 0, 0, size_.cx, size_.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    BuildControls(pictures);
    skin_ = nullptr;
    // The state pictures stay shared with the buttons given them; the dialog keeps its own
    // reference for painting.
    pictures_ = pictures.states;
    mask_ = std::move(pictures.mask);
    if (HRGN region = CreateRegionFromMask(mask_.get())) {
        // The system owns the region once it is set.
        if (!SetWindowRgn(hwnd_, region, TRUE))
            DeleteObject(region);
    }
    return true;
}

bool CSkinnedDialog::PlaceButton(CBitmapBtn& button, int key, const SkinPictures& pictures,
                                 std::function<void()> onClick) {
    const ButtonPos pos = ReadButtonPos(Skin(), key);
    const RECT r = ToRect(pos.rect);
    // On failure the button gets neither images nor a click handler.
    if (!button.Create(r, hwnd_))
        return false;
    button.SetSkinImages(pictures.states, r.left, r.top, r.right, r.bottom);
    if (onClick)
        OnClick(button.Handle(), std::move(onClick));
    return true;
}

void CSkinnedDialog::DrawLabel(HDC dc, const std::wstring& text, RECT rect, int height, int width, int weight,
                               COLORREF colour, UINT format) {
    // Placed and sized in the art's own pixels, drawn at the art's scale.
    rect = Scaled(rect);
    UniqueFont font = CreateSkinFont(height, width, weight);
    // Declared after the font, so it deselects the font before the font is destroyed.
    SelectGuard selectFont(dc, font.get());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), -1, &rect, format | DT_NOPREFIX);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

void CSkinnedDialog::CentreOnOwner() {
    RECT area{};
    HWND owner = GetWindow(hwnd_, GW_OWNER);
    if (!owner || !GetWindowRect(owner, &area))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT self{};
    GetWindowRect(hwnd_, &self);
    const int w = self.right - self.left, h = self.bottom - self.top;
    // A window larger than the area keeps its top-left corner (and its caption) in view.
    const int x = std::max(static_cast<int>(area.left), static_cast<int>((area.left + area.right - w) / 2));
    const int y = std::max(static_cast<int>(area.top), static_cast<int>((area.top + area.bottom - h) / 2));
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSkinnedDialog::Paint() {
    PaintDc paint(hwnd_);
    PaintInto(paint.get());
}

void CSkinnedDialog::PaintInto(HDC target) {
    RECT client;
    GetClientRect(hwnd_, &client);
    UniqueMemoryDc memory(CreateCompatibleDC(target));
    if (!memory)
        return;
    // Labels are drawn on a copy so the background picture stays clean for the next paint.
    UniqueBitmap frame(CreateCompatibleBitmap(target, client.right, client.bottom));
    SelectGuard selectFrame(memory.get(), frame.get());
    {
        UniqueMemoryDc source(CreateCompatibleDC(target));
        SelectGuard selectBackground(source.get(), Background());
        BitBlt(memory.get(), 0, 0, client.right, client.bottom, source.get(), 0, 0, SRCCOPY);
    }
    DrawLabels(memory.get());
    BitBlt(target, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

bool IsFilteredKey(const MSG& msg, bool withF1) {
    if (!IsKeyMessage(msg) || IsEditControl(msg.hwnd))
        return false;
    return msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE || msg.wParam == VK_SPACE ||
           (withF1 && msg.wParam == VK_F1);
}

bool CSkinnedDialog::PreTranslateMessage(MSG& msg) {
    // Returning true drops the key before any dialog handling.
    if (setup_.filterKeys && IsFilteredKey(msg, setup_.filterF1))
        return true;
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CSkinnedDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Nothing is erased: WM_PAINT covers the whole client area with the composed frame.
        return 0;
    case WM_LBUTTONDOWN:
        if (setup_.draggable) {
            const bool child = (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD) != 0;
            // The system then starts a caption drag of this window, or of its parent when this
            // window is a child page.
            PostMessageW(child ? GetParent(hwnd_) : hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, lp);
        }
        return CDialog::OnMessage(msg, wp, lp);
    default:
        return CDialog::OnMessage(msg, wp, lp);
    }
}

void CSkinnedDialog::OnFinalMessage() {
    // After every child is gone: nothing draws from these any more.
    pictures_.reset();
    mask_.reset();
}
