/*
 * Shows and edits the polling rate and response time of the edited profile in a skinned panel. The
 * constructor hands CSkinnedPanel a setup that names the skin file and the text range, with texts_
 * as the vector to fill. BuildControls places three buttons. The rate buttons, and any menu
 * command arriving in OnCommand, change the edited profile record and get back an AdvancedView
 * that Show puts on screen. LoadFromProfile shows that view for the profile as it stands.
 */
#include "config/panels/win32/dlg_adv_ctrl_panel.h"

#include "config/shell/palvex_state.h"
#include "config/panels/win32/panel_menu.h"

namespace {

constexpr COLORREF kLabelColour = 0x4D79D4;

SkinnedWindowSetup AdvancedPanelSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"Skin_color_control.ini";
    setup.texts = texts;
    setup.firstText = 300;
    setup.textCount = 9;
    setup.filterKeys = true;
    return setup;
}

} // namespace

CDlgAdvCtrlPanel::CDlgAdvCtrlPanel() : CSkinnedPanel(AdvancedPanelSetup(&texts_)) {}

std::wstring CDlgAdvCtrlPanel::Text(int i) const {
    // Any index outside texts_, whether negative or past the end, yields an empty string instead
    // of a read out of range.
    return i >= 0 && static_cast<size_t>(i) < texts_.size() ? texts_[static_cast<size_t>(i)] : std::wstring();
}

void CDlgAdvCtrlPanel::BuildControls(const SkinPictures& pictures) {
    PlaceButton(rate500_, 1, pictures, [this] { Show(Choose500Hz(EditedProfileRecord())); });
    PlaceButton(rate1000_, 0, pictures, [this] { Show(Choose1000Hz(EditedProfileRecord())); });
    PlaceButton(response_, 20, pictures, [this] { ShowResponseMenu(); });
    rate500_.SetCaption(L"500 HZ");
    rate1000_.SetCaption(L"1000 HZ");
    rate500_.alignment = rate1000_.alignment = 2;
    response_.alignment = 0;
}

void CDlgAdvCtrlPanel::LoadFromProfile() { Show(ViewOfAdvanced(EditedProfileRecord())); }

void CDlgAdvCtrlPanel::Show(const AdvancedView& view) {
    // Unchanged leaves both check states alone, so only the response caption is refreshed. Any
    // other value clears both buttons first, apart from the one it names, so at most one is
    // checked.
    if (view.rate != RateButtons::Unchanged) {
        rate500_.SetChecked(view.rate == RateButtons::Check500 ? 1 : 0);
        rate1000_.SetChecked(view.rate == RateButtons::Check1000 ? 1 : 0);
    }
    response_.SetCaption(view.responseCaption);
    response_.SetTooltipText(view.responseCaption.c_str());
    response_.Redraw();
}

void CDlgAdvCtrlPanel::ShowResponseMenu() {
    std::vector<PanelMenuItem> items;
    for (const ResponseMenuItem& item : kResponseMenu)
        items.push_back({item.command, item.text});
    ShowPanelMenu(hwnd_, response_.Handle(), items);
}

bool CDlgAdvCtrlPanel::OnCommand(WPARAM wp, LPARAM lp) {
    const unsigned id = LOWORD(wp);
    // Only menu commands are applied here, meaning no control handle and notification code zero,
    // within the advanced command range. Button clicks and everything else go to the base class.
    if (lp == 0 && HIWORD(wp) == 0 && id >= kAdvancedCommandFirst && id <= kAdvancedCommandLast) {
        Show(ApplyAdvancedCommand(EditedProfileRecord(), id));
        return true;
    }
    return CSkinnedPanel::OnCommand(wp, lp);
}

void CDlgAdvCtrlPanel::DrawLabels(HDC dc) {
    // Drawn from their top-left corners, as TextOut places them.
    DrawLabel(dc, Text(1), RECT{73, 100, 400, 130}, 15, 0, 800, kLabelColour, DT_SINGLELINE | DT_NOCLIP);
    DrawLabel(dc, Text(3), RECT{435, 100, 760, 130}, 15, 0, 800, kLabelColour, DT_SINGLELINE | DT_NOCLIP);
}
