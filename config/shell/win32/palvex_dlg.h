// The main window of the configuration program: four tabs over four panels, four
// profile buttons, and the buttons that apply, reset, import, export and manage.
// It holds the settings the panels edit, applies them through the service behind
// the waiting dialog, and follows what the service reports from the keyboard.
#pragma once

#include "config/shell/config_messages.h"
#include "config/shell/win32/dlg_waitting.h"
#include "config/shell/win32/shared_settings_view.h"
#include "config/skin/win32/skinned_dialog.h"
#include "config/skin/win32/skinned_panel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CPalvexDlg : public CSkinnedDialog {
public:
    CPalvexDlg();
    ~CPalvexDlg() override;

    // Runs the program's one main window; returns when it ends.
    INT_PTR Run();

    enum Panel { kKeyPanel = 0, kMacroPanel, kAdvancedPanel, kLightingPanel, kPanelCount };

    void StartDeviceService();
    void ResolveSettingsFolder();
    void ShowPanel(int index);
    void SelectProfile(int index);
    void RefreshPanels();
    void ApplySettings(int mode);

protected:
    bool OnInitDialog() override;
    void BuildControls(const SkinPictures& pictures) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void DrawLabels(HDC dc) override;
    void OnFinalMessage() override;

private:
    // True when the program must close at once (no keyboard).
    bool LoadStartSettings();
    void OnConfigMessage(WPARAM wp, LPARAM lp);
    void OnProfileButton(int index);
    void ShowProfileChecked(int index);
    void OnReset();
    void OnProfileManager(int mode);
    std::wstring ChooseProfileFile(bool save);
    void OnExport();
    void OnImport();
    void OnApply();
    void OnOk();
    void CloseWaiting();
    void ResetWorkingToFactory();
    void EnableApplyButtons(bool enable);
    void RunWaiting(int mode);
    void TellUser(const std::wstring& text, const wchar_t* fallback);
    CSkinnedPanel* EnsurePanel(int index);
    std::wstring MainText(int id) const;

    std::vector<std::wstring> mainTexts_;
    std::wstring settingsFolder_;
    std::array<CBitmapBtn, 4> tabs_, profiles_;
    CBitmapBtn newProfile_, editProfile_, import_, export_, macros_, reset_, apply_, ok_, cancel_, minimise_,
        close_;
    std::array<std::unique_ptr<CSkinnedPanel>, kPanelCount> panels_;
    CDlgWaitting waiting_;
    WaitingDialogState waitingState_;
    bool lastApplySaved_ = false; // the last waiting dialog's apply reached the settings files
    bool applyFailed_ = false;    // the service said the keyboard did not get the settings
    bool macrosNotSaved_ = false; // the apply could not write the macro store
    // The service was asked to apply and its answer is still due (within its time limit).
    bool applyOutstanding_ = false;
    SharedSettingsView sharedView_;
    UniqueIcon bigIcon_, smallIcon_;
};
