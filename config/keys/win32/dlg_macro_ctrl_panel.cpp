/*
 * Shows the six macro keys of the edited profile as skinned buttons and routes every choice
 * through a CMacroPanelModel built over the working copy and the macro store. A click asks the
 * model for that slot's menu and shows it as a popup; the chosen item comes back as WM_COMMAND,
 * which the model turns into opening the manager, an assignment or nothing. Refresh copies the
 * model's captions onto the buttons and runs after each assignment.
 */
#include "config/keys/win32/dlg_macro_ctrl_panel.h"

#include "config/keys/key_names.h"
#include "config/keys/win32/macro_popup_menu.h"
#include "config/shell/palvex_state.h"

namespace {

constexpr int kTextHeading = 26;
constexpr int kTextCount = 27;
constexpr int kFirstKeyButton = 4;
constexpr int kMenuMinWidth = 135;

SkinnedWindowSetup MacroPanelSetup(std::vector<std::wstring>* texts) {
    SkinnedWindowSetup setup;
    setup.skinFile = L"Skin_Macro_control.ini";
    setup.texts = texts;
    setup.firstText = kPanelTextBase;
    setup.textCount = kTextCount;
    setup.filterKeys = true;
    return setup;
}

// Captions come from the slot and the key-name texts, so the model needs no window code.
std::wstring SlotCaption(const MacroKeyInfo& slot) { return SlotDisplayName(slot, KeyNameTexts()); }

} // namespace

CDlgMacroCtrlPanel::CDlgMacroCtrlPanel(ConfirmMacroDelete confirmDelete)
    : CSkinnedPanel(MacroPanelSetup(&texts_)), confirmDelete_(std::move(confirmDelete)),
      model_(WorkingCopy(), TheMacroStore(), SlotCaption) {}

HWND CDlgMacroCtrlPanel::KeyButton(int slot) const {
    // A slot outside 0..kMacroKeyCount-1 gives nullptr.
    return slot >= 0 && slot < kMacroKeyCount ? keys_[static_cast<size_t>(slot)].Handle() : nullptr;
}

void CDlgMacroCtrlPanel::BuildControls(const SkinPictures& pictures) {
    for (int i = 0; i < kMacroKeyCount; ++i) {
        CBitmapBtn& key = keys_[static_cast<size_t>(i)];
        // Slots 0..5 use skin keys 4..9; the lambda copies i so each button reports its own slot.
        PlaceButton(key, kFirstKeyButton + i, pictures, [this, i] { OnKeyClick(i); });
        key.alignment = 0;
        key.fontHeight = 15;
    }
}

void CDlgMacroCtrlPanel::Refresh() {
    const std::vector<std::wstring> captions = model_.Captions();
    // Stops at the shorter of the button array and the caption list.
    for (size_t i = 0; i < keys_.size() && i < captions.size(); ++i) {
        keys_[i].SetCaption(captions[i]);
        keys_[i].Redraw();
    }
}

void CDlgMacroCtrlPanel::OnKeyClick(int slot) {
    const std::vector<MacroMenuItem> items = model_.OpenMenu(slot);
    // An empty item list shows no menu and leaves the button as it was.
    if (items.empty())
        return;
    CBitmapBtn& key = keys_[static_cast<size_t>(slot)];
    RECT r{};
    GetWindowRect(key.Handle(), &r);
    {
        CMacroPopupMenu menu(
            items, [this](int id) { return Text(static_cast<size_t>(id - kPanelTextBase)); }, kMenuMinWidth);
        menu.Show(r.left, r.bottom, hwnd_);
    }
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    key.Redraw();
    SetFocus(hwnd_);
}

bool CDlgMacroCtrlPanel::OnCommand(WPARAM wp, LPARAM lp) {
    const unsigned id = LOWORD(wp);
    // Only menu commands are taken: no sender, code 0 and an id from kCmdRestoreDefault to
    // kPanelLastCommand. A button click carries its handle in lp and goes to the base class.
    if (lp != 0 || HIWORD(wp) != 0 || id < kCmdRestoreDefault || id > kPanelLastCommand)
        return CSkinnedPanel::OnCommand(wp, lp);
    switch (model_.Command(id)) {
    case PanelCommandResult::OpenManager:
        // Slots never change in the manager; its store is kept or brought back.
        RunMacroManager(hwnd_, confirmDelete_);
        break;
    case PanelCommandResult::Assigned:
        Refresh();
        break;
    case PanelCommandResult::Ignored:
        break;
    }
    // True in every case, Ignored too, so the base never sees a menu command.
    return true;
}

void CDlgMacroCtrlPanel::DrawLabels(HDC dc) {
    DrawLabel(dc, Text(kTextHeading), RECT{39, 15, 500, 45}, 22, 0, 800, 0x0160E6, DT_SINGLELINE);
}
