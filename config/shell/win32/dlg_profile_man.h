// The profile manager: the user names a profile and links it to a program; the
// service switches the keyboard to the profile while that program is in front.
// The profile is fixed when the dialog opens and changes only on OK.
#pragma once

#include "base/win32/handles.h"
#include "config/skin/win32/skinned_dialog.h"

#include <string>
#include <vector>

class CDlgProfileMan : public CSkinnedDialog {
public:
    CDlgProfileMan();

    // Runs for profile `profile` of the working copy; mode kProfileManEditCurrent
    // starts with its name and program, kProfileManStartEmpty with empty boxes.
    INT_PTR Run(HWND parent, int profile, int mode);

    // The browse button: a program chosen in the open dialog, linked unless another
    // profile has it already.
    void BrowseProgram();

    HWND NameBox() const { return nameBox_; }
    HWND PathBox() const { return pathBox_; }

protected:
    bool OnInitDialog() override;
    void BuildControls(const SkinPictures& pictures) override;
    void DrawLabels(HDC dc) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnFinalMessage() override;

private:
    std::wstring Text(size_t i) const { return i < texts_.size() ? texts_[i] : std::wstring(); }
    HWND CreateBox(int key, DWORD style);
    void OnOk();

    int profile_ = 0;
    int mode_ = 0;
    std::vector<std::wstring> texts_;
    CBitmapBtn ok_, cancel_, close_, browse_;
    HWND nameBox_ = nullptr;
    HWND pathBox_ = nullptr;
    UniqueBrush fieldBrush_;
    UniqueFont boxFont_;
};
