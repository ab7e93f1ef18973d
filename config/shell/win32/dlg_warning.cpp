/*
 * Asks the user to confirm or refuse. Ask picks the block of texts from the mode and runs the
 * dialog modally. It returns true only when the dialog ends with IDOK. OK ends with IDOK, while
 * Cancel and Close both end with IDCANCEL.
 */
#include "config/shell/win32/dlg_warning.h"

#include "base/window_messages.h"

namespace {

SkinnedWindowSetup WarningSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"skin_reset_warn.ini";
    setup.texts = texts;
    setup.textCount = 5;
    setup.filterKeys = true;
    setup.filterF1 = true;
    return setup;
}

constexpr ButtonColours kActionColours{0x3B8CE8, 0xFFFFFF, 0x3B8CE8, 0x9FF0E8};

} // namespace

CDlgWarning::CDlgWarning() : CSkinnedDialog(WarningSetup(&texts_)) {}

bool CDlgWarning::Ask(Mode mode, HWND parent) {
    // This is set on every Ask, before RunModal: kDeleteMacro starts its texts at 1000, and any
    // other mode starts at 700.
    setup_.firstText = mode == kDeleteMacro ? 1000 : 700;
    DialogTemplate tpl(WS_POPUP, 100, 60);
    // Any other result, Close included, counts as a refusal.
    return RunModal(tpl, parent) == IDOK;
}

void CDlgWarning::BuildControls(const SkinPictures& pictures) {
    PlaceButton(ok_, 1, pictures, [this] { EndDialog(IDOK); });
    PlaceButton(cancel_, 2, pictures, [this] { EndDialog(IDCANCEL); });
    PlaceButton(close_, 3, pictures, [this] { EndDialog(IDCANCEL); });
    // Texts 2 and 3 of the chosen block label the buttons; 0 and 1 are drawn by DrawLabels.
    ok_.SetCaption(Text(2));
    cancel_.SetCaption(Text(3));
    ok_.colours = cancel_.colours = kActionColours;
}

bool CDlgWarning::OnInitDialog() {
    SetWindowTextW(hwnd_, kWarningWindowTitle);
    CentreOnOwner();
    return true;
}

void CDlgWarning::DrawLabels(HDC dc) {
    DrawLabel(dc, Text(0), RECT{8, 9, 255, 25}, 15, 0, 800, 0xFFFFFF, DT_CENTER | DT_WORDBREAK);
    DrawLabel(dc, Text(1), RECT{21, 62, 283, 96}, 13, 5, 600, 0xFFFFFF, DT_WORDBREAK);
}
