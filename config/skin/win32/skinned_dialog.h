// What every skinned window shares: built from its skin file when created,
// painted from its background picture through a memory DC, dragged from any
// point, and optionally deaf to Enter, Escape and Space (F1 too where asked),
// except inside an edit control, where every key is the user's typing.
#pragma once

#include "config/skin/win32/bitmap_btn.h"
#include "config/skin/win32/screen_scale.h"
#include "config/skin/win32/skin_loader.h"
#include "config/skin/win32/window.h"

#include <string>
#include <vector>

struct SkinnedWindowSetup {
    const wchar_t* skinFile = L"";              // name inside the Skins folder
    const wchar_t* disabledKey = L"Disabled";   // "Disable" for the main window
    std::vector<std::wstring>* texts = nullptr; // emptied, then filled at every creation
    UINT firstText = 0;
    int textCount = 0;
    bool filterKeys = false; // Enter, Escape and Space do nothing
    bool filterF1 = false;   // and F1 neither
    bool draggable = true;
};

class CSkinnedDialog : public CDialog {
public:
    explicit CSkinnedDialog(SkinnedWindowSetup setup) : setup_(std::move(setup)) {}

    std::wstring SkinPath() const { return SkinFolder() + setup_.skinFile; }
    HBITMAP Background() const { return pictures_ ? pictures_->normal.get() : nullptr; }
    SIZE BackgroundSize() const { return size_; }
    // The window's text array (null for a window without texts) and the number of
    // ids it is filled from: after any number of openings it holds one entry per id.
    const std::vector<std::wstring>* Texts() const { return setup_.texts; }
    int TextCount() const { return setup_.textCount; }

    bool PreTranslateMessage(MSG& msg) override;

    // Centres a top-level window over its owner, or on the screen without one.
    void CentreOnOwner();

    // The window's picture with its labels, composed off screen and copied to dc.
    void PaintInto(HDC dc);

    // Draws one label the way every skinned window does: transparent background,
    // the skin face (CreateSkinFont) in the art's pixels.
    static void DrawLabel(HDC dc, const std::wstring& text, RECT rect, int height, int width, int weight,
                          COLORREF colour, UINT format);

protected:
    bool OnCreate() override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnFinalMessage() override;

    // Places the window's controls; the skin file is readable during this call.
    virtual void BuildControls(const SkinPictures&) {}
    // Labels drawn on the background copy before it goes to the screen.
    virtual void DrawLabels(HDC) {}

    // Creates a button at "BUTTONPOS" key, gives it its look and its click handler.
    bool PlaceButton(CBitmapBtn& button, int key, const SkinPictures& pictures,
                     std::function<void()> onClick = nullptr);
    // The window's skin file; read it only while the controls are built.
    CIniAccessor& Skin() { return *skin_; }
    SharedSkinPictures Pictures() const { return pictures_; }

    SkinnedWindowSetup setup_;

private:
    void Paint();

    CIniAccessor* skin_ = nullptr;
    SharedSkinPictures pictures_;
    UniqueBitmap mask_;
    SIZE size_{0, 0};
};

// Whether a skinned window's key filter takes this message.
bool IsFilteredKey(const MSG& msg, bool withF1);
