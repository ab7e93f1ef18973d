// The advanced panel: polling rate and key response time of the profile being edited.
#pragma once

#include "config/skin/win32/skinned_panel.h"

#include <string>
#include <vector>

class CDlgAdvCtrlPanel : public CSkinnedPanel {
public:
    CDlgAdvCtrlPanel();

private:
    std::vector<std::wstring> texts_;
};
