// The advanced panel: polling rate and key response time of the profile being
// edited. The 500 and 1000 Hz buttons act as a pair of radio buttons and move
// with the response time (500 Hz with 2 ms, 1000 Hz with 1 ms).
#pragma once

#include "config/panels/advanced_panel.h"
#include "config/skin/win32/skinned_panel.h"

#include <string>
#include <vector>

class CDlgAdvCtrlPanel : public CSkinnedPanel {
public:
    CDlgAdvCtrlPanel();

    // Shows the current profile of the working copy.
    void LoadFromProfile();
    void Refresh() override { LoadFromProfile(); }

    HWND Rate500Button() const { return rate500_.Handle(); }
    HWND Rate1000Button() const { return rate1000_.Handle(); }
    HWND ResponseButton() const { return response_.Handle(); }

protected:
    void BuildControls(const SkinPictures& pictures) override;
    void DrawLabels(HDC dc) override;
    bool OnCommand(WPARAM wp, LPARAM lp) override;

private:
    std::wstring Text(int i) const;
    void Show(const AdvancedView& view);
    void ShowResponseMenu();

    std::vector<std::wstring> texts_;
    CBitmapBtn rate500_, rate1000_, response_;
};
