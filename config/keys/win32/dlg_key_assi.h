// The key assignment dialog: the user gives one key position a new key by pressing
// that key on the keyboard. While it is open the key capture hook sends it every
// key of the desktop; its buttons are used with the mouse.
#pragma once

#include "base/win32/handles.h"
#include "config/skin/win32/skinned_dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CDlgKeyAssi : public CSkinnedDialog {
public:
    enum Result { kOk = 1, kCancel = 2, kClosed = -1 };

    CDlgKeyAssi();
    ~CDlgKeyAssi() override;

    // Runs for key position keyPosition, which holds currentUsage; the result is a Result.
    INT_PTR Run(HWND parent, int keyPosition, uint8_t currentUsage);
    // 0 until a key was captured or the default restored.
    uint8_t CapturedUsage() const { return captured_; }

    int m_iKey = 0;

protected:
    bool OnInitDialog() override;
    void BuildControls(const SkinPictures& pictures) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void DrawLabels(HDC dc) override;
    void OnFinalMessage() override;

private:
    void ProcessHookOneKey(WPARAM wp, LPARAM lp);
    void ShowCaptured(const std::wstring& name);
    std::wstring Text(size_t i) const { return i < texts_.size() ? texts_[i] : std::wstring(); }

    uint8_t current_ = 0;
    uint8_t captured_ = 0;
    std::wstring currentName_;
    std::vector<std::wstring> texts_;
    CBitmapBtn ok_, cancel_, close_, restore_;
    UniqueBrush fieldBrush_;
    UniqueFont fieldFont_;
};
