#include "config/shell/win32/dlg_main_ctrl_panel.h"

#include "config/keys/win32/dlg_key_assi.h"
#include "config/shell/key_panel.h"
#include "config/shell/palvex_state.h"

namespace {

SkinnedWindowSetup KeyPanelSetup() {
    SkinnedWindowSetup setup;
    setup.skinFile = L"skin_main.ini";
    setup.filterKeys = true;
    return setup;
}

} // namespace

CDlgMainCtrlPanel::CDlgMainCtrlPanel() : CSkinnedPanel(KeyPanelSetup()) {}

void CDlgMainCtrlPanel::BuildControls(const SkinPictures& pictures) {
    for (int i = 0; i < kKeyPositionCount; ++i)
        PlaceButton(keys_[i], 40 + i, pictures, [this, i] { OnKeyClick(i); });
}

void CDlgMainCtrlPanel::Refresh() {
    const ProfileRecord& profile = EditedProfileRecord();
    for (int i = 0; i < kKeyPositionCount; ++i)
        keys_[i].SetChecked(KeyIsRemapped(profile, i) ? 1 : 0);
    for (CBitmapBtn& key : keys_)
        key.Redraw();
}

void CDlgMainCtrlPanel::OnKeyClick(int position) {
    const KeyClickOutcome start = BeginKeyClick(WorkingCopy());
    if (start.refused)
        return; // the limit of remapped keys: silent
    const int profile = EditedProfile();
    CDlgKeyAssi dialog;
    const INT_PTR result = dialog.Run(hwnd_, position, WorkingCopy().profiles[profile].standardkey[position]);
    if (result != CDlgKeyAssi::kOk || dialog.CapturedUsage() == 0)
        return;
    // The profile is the one the dialog was opened for, even if a notification
    // switched the edited profile meanwhile.
    StoreKeyAssignment(WorkingCopy(), profile, position, dialog.CapturedUsage());
    keys_[position].SetChecked(
        KeyIsRemapped(WorkingCopy().profiles[profile], position) && profile == EditedProfile() ? 1 : 0);
    keys_[position].Redraw();
}
