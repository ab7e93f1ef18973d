#include "config/panels/win32/dlg_adv_ctrl_panel.h"

namespace {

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
