// The macro panel: the six macro keys of the profile being edited.
#pragma once

#include "config/skin/win32/skinned_panel.h"

class CDlgMacroCtrlPanel : public CSkinnedPanel {
public:
    CDlgMacroCtrlPanel();
};
