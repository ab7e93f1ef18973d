/*
 * Defines test edits of a settings folder, each paired with the report commands and pause time an
 * apply should show, plus the folder they start from.
 */
#include "service/testing/apply_edits.h"

#include "settings/factory_defaults.h"
#include "settings/text_utf16.h"

namespace {

void EditColour(SettingsBlock& s) { s.profiles[1].iRGBRed = 0x12; } // profile 1 is in mode 2
void EditEffect(SettingsBlock& s) { s.profiles[0].LtEffectType = 4; }
void EditMacro(SettingsBlock& s) {
    MacroKeyInfo& slot = s.profiles[2].MacroKeyInfo[3];
    slot.AssignType = kAssignMacro;
    slot.RepeatCount = 1;
    slot.EventCount = 1;
    slot.Events[0] = {0x04, 1, 0};
}
void EditRemap(SettingsBlock& s) { s.profiles[3].standardkey[44] = 0xE0; }
void EditName(SettingsBlock& s) { SetFieldText(s.profiles[0].ProFileName, L"Renamed"); }
void EditPerformance(SettingsBlock& s) { s.profiles[1].PollingRate = 2; } // the active profile
// Runs the six single edits, then makes profile 2 active and edits it as well.
void EditEverything(SettingsBlock& s) {
    for (auto edit : {EditColour, EditEffect, EditMacro, EditRemap, EditName, EditPerformance})
        edit(s);
    s.CurrentProfile = 2;
    s.profiles[2].iResponTime = 3;
    s.profiles[2].LtEffectType = 2;
    s.profiles[2].iRGBGreen = 0x40;
}
void EditNothing(SettingsBlock&) {}

} // namespace

const std::vector<uint8_t> kLightingCommands = {0x0B, 0x07, 0x07, 0x07, 0x07, 0x01};

// Built once, on the first call. The everything entry joins the performance, remap, macro and
// lighting commands, each without its own final 0x01, then adds one 0x01. Its 1950 ms is each
// part's own pause less the 100 ms of a lone 0x01 step (1100, 0, 150, 600), plus that 100 once.
const std::vector<ApplyEdit>& ApplyEdits() {
    static const std::vector<ApplyEdit> edits = {
        {"colour", EditColour, kLightingCommands, 700},
        {"effect", EditEffect, kLightingCommands, 700},
        {"one macro", EditMacro, {0x10, 0x01}, 250},
        {"one remap", EditRemap, {0x0C, 0x0D, 0x0D, 0x0D, 0x0D, 0x01}, 1200},
        {"name only", EditName, {0x01}, 100},
        {"performance", EditPerformance, {0x11, 0x01}, 100},
        {"nothing", EditNothing, {0x01}, 100},
        {"everything",
         EditEverything,
         {0x11, 0x0C, 0x0D, 0x0D, 0x0D, 0x0D, 0x10, 0x0B, 0x07, 0x07, 0x07, 0x07, 0x01},
         1100 + 150 + 600 + 100},
    };
    return edits;
}

std::unique_ptr<SettingsBlock> ApplyEditBase() {
    auto a = std::make_unique<SettingsBlock>();
    ResetAllProfiles(*a);
    a->CurrentProfile = 1;
    a->profiles[1].standardkey[12] = 0x04;
    return a;
}
