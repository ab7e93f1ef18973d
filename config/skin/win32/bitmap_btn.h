// The one push button of the configuration program: an owner-drawn BUTTON whose
// look in each state is its rectangle of the owning window's skin pictures.
#pragma once

#include "base/win32/handles.h"
#include "config/skin/button_look.h"
#include "config/skin/win32/skin_font.h"
#include "config/skin/win32/skin_loader.h"
#include "config/skin/win32/window.h"

#include <string>

class CBitmapBtn : public CWindow {
public:
    // Caption "", style child + visible + owner-drawn, control id 0.
    bool Create(const RECT& rect, HWND parent);
    // The button draws its rectangle (left, top)-(right, bottom) of the window's
    // pictures; it keeps them alive as long as it needs them.
    void SetSkinImages(SharedSkinPictures pictures, int left, int top, int right, int bottom);
    void SetChecked(int checked);
    int Checked() const { return checked_; }
    bool Hover() const { return hover_ != 0; }
    // One tooltip per top-level window; the button registers itself with it.
    void SetTooltipText(const wchar_t* text);
    // Sets the caption, as the window text too (tests and assistive tools read it).
    void SetCaption(const std::wstring& text);
    // Repaints at once, as a caller does after changing a shown button's caption.
    void Redraw();

    // The pressed flag of the top-level window that holds this button.
    int PressedFlag() const;
    // The font the caption is drawn in, made from the fields below.
    UniqueFont CaptionFont() const;

    std::wstring caption;
    int fontHeight = 12;
    int fontWidth = 0;
    int fontWeight = 700;
    std::wstring fontFace = kSkinFontFace;
    ButtonColours colours;
    int alignment = 0;
    int leftIndent = 0;
    unsigned lineFlags = kDtSingleLine;
    unsigned verticalFlags = kDtVCenter;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void PreSubclassWindow() override;
    bool OnReflectedMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void DrawItem(const DRAWITEMSTRUCT& dis);
    void SetPressed(int pressed);
    void LeaveHover();
    void Repaint();

    SharedSkinPictures pictures_;
    RECT piece_{};
    int checked_ = 0;
    int hover_ = 0;
    bool hasTool_ = false;
};
