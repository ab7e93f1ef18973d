/*
 * Turns the macro panel's popup-menu choices into writes to one of the macro slots of the working
 * copy's active profile. CMacroPanelModel reads slots through Slot, builds each menu from the
 * store's entries and remembers the slot picked by OpenMenu. Command then passes that slot to
 * ApplyPanelCommand and, on an assignment, raises its MacroChanged flag. Command therefore acts on
 * the slot OpenMenu selected last, which is slot 0 before any menu has opened.
 */
#include "config/keys/macro_panel_model.h"
#include "config/keys/macro_name.h"
#include "settings/factory_defaults.h"
#include "settings/text_utf16.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kTextMacros = kPanelTextBase + 1;
constexpr int kTextManager = kPanelTextBase + 2;
constexpr int kTextRestoreDefault = kPanelTextBase + 23;
constexpr int kTextNoFunction = kPanelTextBase + 25;

// CommandCode values written for restore default, no function and a macro assignment.
constexpr uint8_t kCommandCodeDefault = 48;
constexpr uint8_t kCommandCodeNone = 1;
constexpr uint8_t kCommandCodeMacro = 3;

// Zeroes only the event count, the events and the name field.
void ClearMacroFields(MacroKeyInfo& slot) {
    slot.EventCount = 0;
    std::memset(slot.Events, 0, sizeof slot.Events);
    std::memset(slot.MacroName, 0, sizeof slot.MacroName);
}

} // namespace

MacroKeyInfo& LastOpenedMacroSlot() {
    // One zero-initialised slot shared by every panel model and overwritten by each OpenMenu.
    static MacroKeyInfo slot{};
    return slot;
}

PanelCommandResult ApplyPanelCommand(MacroKeyInfo& slot, int slotIndex, unsigned id,
                                     const CMacroStore& store) {
    // Checked first because restore default indexes SlotDefaults with slotIndex.
    if (slotIndex < 0 || slotIndex >= kMacroKeyCount) {
        return PanelCommandResult::Ignored;
    }
    if (id == kCmdMacroManager) {
        return PanelCommandResult::OpenManager;
    }
    if (id == kCmdRestoreDefault) {
        const SlotDefault& d = SlotDefaults[slotIndex];
        slot.CommandCode = kCommandCodeDefault;
        slot.AssignType = d.AssignType;
        slot.ModifierBits = d.ModifierBits;
        slot.KeyCode = d.KeyCode;
        ClearMacroFields(slot);
        return PanelCommandResult::Assigned;
    }
    if (id == kCmdNoFunction) {
        slot.CommandCode = kCommandCodeNone;
        slot.AssignType = kAssignNone;
        slot.ModifierBits = 0;
        slot.KeyCode = 0;
        ClearMacroFields(slot);
        return PanelCommandResult::Assigned;
    }
    // Ids 1001, 1040 and 1099 are handled above. Any other id must lie in 1100..4000 to name a
    // store index.
    if (id < kCmdFirstMacro || id > kPanelLastCommand) {
        return PanelCommandResult::Ignored;
    }
    const int k = static_cast<int>(id - kCmdFirstMacro);
    // An id past the store's current count is ignored and the slot is left untouched. For example,
    // 1105 with three macros stored gives k = 5.
    if (!store.Valid(k)) {
        return PanelCommandResult::Ignored;
    }
    const MacroEntry& e = store.At(k);
    slot.CommandCode = kCommandCodeMacro;
    slot.AssignType = kAssignMacro;
    slot.ModifierBits = 0;
    slot.KeyCode = 0;
    slot.EventCount = static_cast<uint16_t>(std::clamp<int32_t>(e.EventCount, 0, kMaxMacroEvents));
    // Cleared first so the name field holds zeros after the copied text, whatever it held before.
    std::memset(slot.MacroName, 0, sizeof slot.MacroName);
    SetFieldText(slot.MacroName, EntryName(e));
    std::memcpy(slot.Events, e.Events, sizeof slot.Events);
    // The keyboard plays the low byte: 0 or 256 would make it play nothing.
    slot.RepeatCount = std::clamp<int32_t>(e.RepeatCount, 1, kMaxRepeatCount);
    slot.MacroIndex = k;
    return PanelCommandResult::Assigned;
}

CMacroPanelModel::CMacroPanelModel(SettingsBlock& working, const CMacroStore& store, SlotNameFn slotName)
    : working_(working), store_(store), slotName_(std::move(slotName)) {}

MacroKeyInfo& CMacroPanelModel::Slot(int slot) const {
    // Unchecked; every caller here passes 0..kMacroKeyCount-1.
    return working_.profiles[ActiveProfileIndex(working_.CurrentProfile)].MacroKeyInfo[slot];
}

std::vector<std::wstring> CMacroPanelModel::Captions() const {
    std::vector<std::wstring> captions;
    for (int i = 0; i < kMacroKeyCount; ++i) {
        // The naming function gets a copy with a capped event count and terminated text fields.
        // Without a function, every caption is empty.
        captions.push_back(slotName_ ? slotName_(SafeSlotCopy(Slot(i))) : std::wstring());
    }
    return captions;
}

std::vector<MacroMenuItem> CMacroPanelModel::OpenMenu(int slot) {
    if (slot < 0 || slot >= kMacroKeyCount) {
        return {};
    }
    selectedSlot_ = slot;
    LastOpenedMacroSlot() = SafeSlotCopy(Slot(slot));
    return Menu(slot);
}

std::vector<MacroMenuItem> CMacroPanelModel::Menu(int slot) const {
    if (slot < 0 || slot >= kMacroKeyCount) {
        return {};
    }
    const MacroKeyInfo s = SafeSlotCopy(Slot(slot));
    const bool holdsMacro = s.AssignType == kAssignMacro;
    const std::wstring slotName = SlotMacroName(s);
    std::vector<MacroMenuItem> macros{MacroMenuItem::Command(kCmdMacroManager, kTextManager)};
    if (!store_.Empty()) {
        macros.push_back(MacroMenuItem::Separator());
        for (int k = 0; k < store_.Count(); ++k) {
            const MacroEntry& e = store_.At(k);
            MacroMenuItem item = MacroMenuItem::Command(kCmdFirstMacro + static_cast<unsigned>(k), 0);
            item.text = TrimName(EntryName(e));
            // The store name is cut as a slot would store it before the comparison. This way a
            // name longer than the slot field still marks the slot that took it.
            item.marked = holdsMacro && SameMacroName(NameAsAssigned(e), slotName);
            macros.push_back(std::move(item));
        }
    }
    return {MacroMenuItem::Submenu(kTextMacros, std::move(macros)), MacroMenuItem::Separator(),
            MacroMenuItem::Command(kCmdRestoreDefault, kTextRestoreDefault),
            MacroMenuItem::Command(kCmdNoFunction, kTextNoFunction)};
}

PanelCommandResult CMacroPanelModel::Command(unsigned id) {
    PanelCommandResult result = ApplyPanelCommand(Slot(selectedSlot_), selectedSlot_, id, store_);
    if (result == PanelCommandResult::Assigned) {
        // Set only for Assigned; Ignored and OpenManager leave the flag alone.
        working_.tail.MacroChanged[ActiveProfileIndex(working_.CurrentProfile)][selectedSlot_] = 1;
    }
    return result;
}
