#include "config/keys/win32/dlg_macro_ctrl_panel.h"

namespace {

SkinnedWindowSetup MacroPanelSetup() {
    SkinnedWindowSetup setup;
    setup.skinFile = L"Skin_Macro_control.ini";
    setup.filterKeys = true;
    return setup;
}

} // namespace

CDlgMacroCtrlPanel::CDlgMacroCtrlPanel() : CSkinnedPanel(MacroPanelSetup()) {}
