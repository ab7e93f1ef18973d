// The warning dialog: asks the user to confirm a destructive action (the factory
// reset, or deleting a macro). Ends with OK (confirmed) or Cancel.
#pragma once

#include "config/skin/win32/skinned_dialog.h"

class CDlgWarning : public CSkinnedDialog {
public:
    enum Mode { kFactoryReset = 0, kDeleteMacro = 1 };

    CDlgWarning();
    // True when the user confirmed.
    bool Ask(Mode mode, HWND parent);

protected:
    bool OnInitDialog() override;
    void BuildControls(const SkinPictures& pictures) override;
    void DrawLabels(HDC dc) override;

private:
    std::wstring Text(size_t i) const { return i < texts_.size() ? texts_[i] : std::wstring(); }

    std::vector<std::wstring> texts_;
    CBitmapBtn ok_, cancel_, close_;
};
