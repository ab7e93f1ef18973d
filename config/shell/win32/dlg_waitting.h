// The waiting dialog: shown while the settings are written to the keyboard. Its
// start asks the main window to apply; the main window closes it when the
// service answers or its own time limit runs out. The user cannot close it.
#pragma once

#include "config/skin/win32/skinned_dialog.h"

class CDlgWaitting : public CSkinnedDialog {
public:
    enum Mode { kApply = 0, kResetAndApply = 1 };

    CDlgWaitting();
    // Runs modally over the main window; the result is of no interest.
    void Run(Mode mode, HWND mainWindow);
    Mode RunningMode() const { return mode_; }

protected:
    bool OnInitDialog() override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void DrawLabels(HDC dc) override;

private:
    Mode mode_ = kApply;
    std::vector<std::wstring> texts_;
};
