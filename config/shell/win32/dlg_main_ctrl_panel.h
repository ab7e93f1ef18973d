// The key panel: a picture of the keyboard in which every key position is a
// button. A key whose assignment differs from the factory one shows its mark; a
// click opens the key assignment dialog for that position.
#pragma once

#include "config/skin/win32/skinned_panel.h"
#include "settings/settings_block.h"

#include <array>

class CDlgMainCtrlPanel : public CSkinnedPanel {
public:
    CDlgMainCtrlPanel();
    void Refresh() override;
    HWND KeyButton(int position) const { return keys_[position].Handle(); }

protected:
    void BuildControls(const SkinPictures& pictures) override;

private:
    void OnKeyClick(int position);

    std::array<CBitmapBtn, kKeyPositionCount> keys_;
};
