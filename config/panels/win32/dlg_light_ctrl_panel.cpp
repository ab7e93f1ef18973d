#include "config/panels/win32/dlg_light_ctrl_panel.h"

namespace {

SkinnedWindowSetup LightingPanelSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"Skin_light_control.ini";
    setup.texts = texts;
    setup.firstText = 1100;
    setup.textCount = 14;
    setup.filterKeys = true;
    return setup;
}

} // namespace

CDlgLightCtrlPanel::CDlgLightCtrlPanel() : CSkinnedPanel(LightingPanelSetup(&texts_)) {}
