// The lighting panel: effect, speed and colour of the profile being edited.
#pragma once

#include "config/skin/win32/skinned_panel.h"

#include <string>
#include <vector>

class CDlgLightCtrlPanel : public CSkinnedPanel {
public:
    CDlgLightCtrlPanel();

private:
    std::vector<std::wstring> texts_;
};
