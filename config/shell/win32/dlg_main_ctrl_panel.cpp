/*
 * Turns the keyboard picture into one button per key position: BuildControls places them, Refresh
 * sets each button's mark from the edited profile's remapping, and OnKeyClick opens the key
 * assignment dialog for a position and stores its answer. The panel keeps no profile of its own
 * and reads the working copy and edited profile each time.
 */
#include "config/shell/win32/dlg_main_ctrl_panel.h"

#include "config/keys/win32/dlg_key_assi.h"
#include "config/shell/key_panel.h"
#include "config/shell/palvex_state.h"

namespace {

// No texts are set up, so the panel draws no labels of its own.
SkinnedWindowSetup KeyPanelSetup() {
    SkinnedWindowSetup setup;
    setup.skinFile = L"skin_main.ini";
    setup.filterKeys = true;
    return setup;
}

} // namespace

CDlgMainCtrlPanel::CDlgMainCtrlPanel() : CSkinnedPanel(KeyPanelSetup()) {}

void CDlgMainCtrlPanel::BuildControls(const SkinPictures& pictures) {
    // Skin keys run from 40 upward, so position 0 takes key 40 and position 5 takes key 45.
    // Capturing i by value gives each button its own position.
    for (int i = 0; i < kKeyPositionCount; ++i)
        PlaceButton(keys_[i], 40 + i, pictures, [this, i] { OnKeyClick(i); });
}

void CDlgMainCtrlPanel::Refresh() {
    // The marks are computed once, then each button is redrawn so the new check state shows.
    const auto marks = RemapIndicators(EditedProfileRecord());
    for (int i = 0; i < kKeyPositionCount; ++i)
        keys_[i].SetChecked(marks[i] ? 1 : 0);
    for (CBitmapBtn& key : keys_)
        key.Redraw();
}

void CDlgMainCtrlPanel::OnKeyClick(int position) {
    // The decision and its profile are taken before the dialog runs.
    const KeyClick click = DecideKeyClick(WorkingCopy(), position);
    if (!click.open)
        return; // the limit of remapped keys: silent
    CDlgKeyAssi dialog;
    const INT_PTR result = dialog.Run(hwnd_, position, click.currentUsage);
    // The profile is the one the dialog was opened for, even if the keyboard switched
    // the edited profile meanwhile.
    if (!StoreKeyAssignment(WorkingCopy(), click.profile, position, static_cast<int>(result),
                            dialog.CapturedUsage()))
        return;
    // When another profile is shown by now, its buttons must not take this profile's mark.
    if (click.profile == EditedProfile()) {
        keys_[position].SetChecked(KeyRemapped(EditedProfileRecord(), position) ? 1 : 0);
        keys_[position].Redraw();
    }
}
