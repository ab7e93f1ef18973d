// The macro panel: the six macro keys of the profile being edited. A click on a
// key's button opens its menu: a macro of the macro store, the macro manager,
// the key's factory function or no function. Assignments go into the working
// copy; the captions always show the working copy.
#pragma once

#include "config/keys/macro_panel_model.h"
#include "config/keys/win32/dlg_macro_man.h"
#include "config/skin/win32/skinned_panel.h"

#include <array>
#include <string>
#include <vector>

class CDlgMacroCtrlPanel : public CSkinnedPanel {
public:
    explicit CDlgMacroCtrlPanel(ConfirmMacroDelete confirmDelete);

    void Refresh() override;
    HWND KeyButton(int slot) const;
    const CMacroPanelModel& Model() const { return model_; }

protected:
    void BuildControls(const SkinPictures& pictures) override;
    bool OnCommand(WPARAM wp, LPARAM lp) override;
    void DrawLabels(HDC dc) override;

private:
    void OnKeyClick(int slot);
    std::wstring Text(size_t n) const { return n < texts_.size() ? texts_[n] : std::wstring(); }

    ConfirmMacroDelete confirmDelete_;
    CMacroPanelModel model_;
    std::vector<std::wstring> texts_;
    std::array<CBitmapBtn, kMacroKeyCount> keys_;
};
