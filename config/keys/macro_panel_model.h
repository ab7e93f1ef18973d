// The macro panel without its window: six buttons for the keyboard's six macro
// keys (slots 0..5 of the current profile of the working copy), the popup menu
// each opens, and what each menu choice writes into the slot.
#pragma once

#include "config/keys/macro_menu.h"
#include "config/keys/macro_store.h"
#include "config/skin/menu_metrics.h"

#include <functional>
#include <string>
#include <vector>

// Texts of the panel: lang.dll 500 + n.
constexpr int kPanelTextBase = 500;

// Commands of the panel's popup menu; the panel handles ids 1001..4000.
enum MacroPanelCommands : unsigned {
    kCmdRestoreDefault = 1001,
    kCmdNoFunction = 1040,
    kCmdMacroManager = 1099,
    kCmdFirstMacro = 1100, // + store index
};
constexpr unsigned kPanelLastCommand = 4000;

static_assert(kCmdFirstMacro + kMacroStoreCapacity - 1 < kMenuSeparatorId,
              "every macro of the store needs a menu id below the menu's reserved separator id");
static_assert(kCmdFirstMacro + kMacroStoreCapacity - 1 <= kPanelLastCommand);

// Key naming: the caption of a slot.
using SlotNameFn = std::function<std::wstring(const MacroKeyInfo& slot)>;

// The slot whose menu was opened last (all zero before the first menu); the
// macro manager preselects its macro.
MacroKeyInfo& LastOpenedMacroSlot();

enum class PanelCommandResult {
    Ignored,     // not a command of this menu, or a macro that no longer exists
    OpenManager, // run the macro manager, then FinishMacroManager with its result; no slot changes
    Assigned,    // the slot and its change flag were written: refresh the captions
};

// What a command writes into a slot (slotIndex 0..5): restore default (the
// slot's factory Ctrl + digit), no function, or macro k of the store copied in
// (its name cut to 19 characters, its repeat count within 1..255). Restore
// and no function clear the macro fields but keep RepeatCount and MacroIndex.
PanelCommandResult ApplyPanelCommand(MacroKeyInfo& slot, int slotIndex, unsigned id,
                                     const CMacroStore& store);

class CMacroPanelModel {
public:
    CMacroPanelModel(SettingsBlock& working, const CMacroStore& store, SlotNameFn slotName);

    // Refresh: the six captions from the current profile.
    std::vector<std::wstring> Captions() const;

    // Button click: selects the slot, keeps a copy of it for the macro manager
    // and returns the menu. Empty for a slot outside 0..5.
    std::vector<MacroMenuItem> OpenMenu(int slot);
    // The menu of a slot: submenu (text 501) with the macro manager (1099,
    // text 502), then, when the store holds macros, a separator and one item
    // per macro (1100 + index, its trimmed name; marked when the slot holds a
    // macro of that name); a separator; restore default (1001, text 523); no
    // function (1040, text 525).
    std::vector<MacroMenuItem> Menu(int slot) const;

    int SelectedSlot() const { return selectedSlot_; }
    // A command of the menu for the selected slot of the current profile; an
    // assignment also sets the slot's change flag.
    PanelCommandResult Command(unsigned id);

private:
    MacroKeyInfo& Slot(int slot) const;

    SettingsBlock& working_;
    const CMacroStore& store_;
    SlotNameFn slotName_;
    int selectedSlot_ = 0;
};
