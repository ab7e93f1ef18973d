// One macro of the macro store: the 308-byte record that "sequence.dat" holds
// as a struct value. Its layout is the file's, so every offset is asserted.
#pragma once

#include "settings/settings_block.h"

#include <cstddef>
#include <cstdint>

constexpr int kMacroEntryNameChars = 50;
// Names typed in the macro manager; a slot keeps at most 19 characters of a name.
constexpr int kMacroNameMaxTyped = 15;
constexpr int kSlotMacroNameChars = 20;
constexpr int kMaxRepeatCount = 255;
constexpr int kMaxDelayMs = 65535;

struct MacroEntry {
    StoredChar MacroName[kMacroEntryNameChars];
    int32_t RepeatCount; // 0 in a new entry, 1..255 once the manager has shown it
    int32_t EventCount;  // valid events, 0..50
    MacroEvent Events[kMaxMacroEvents];
};

static_assert(sizeof(MacroEntry) == 308);
static_assert(offsetof(MacroEntry, MacroName) == 0);
static_assert(offsetof(MacroEntry, RepeatCount) == 100);
static_assert(offsetof(MacroEntry, EventCount) == 104);
static_assert(offsetof(MacroEntry, Events) == 108);

// Mouse buttons are recorded as the key table's pseudo-usages 240..244
// (left, right, middle, button 4, button 5).
constexpr uint8_t kMouseUsageFirst = 240;
constexpr int kMouseButtonCount = 5;
constexpr bool IsMouseUsage(uint8_t usage) {
    return usage >= kMouseUsageFirst && usage < kMouseUsageFirst + kMouseButtonCount;
}

enum MacroActions : uint8_t {
    kActionPress = 1,
    kActionRelease = 2,
};
// The keyboard plays Action 0 as a press, so the event list shows it as one.
constexpr bool IsPressAction(uint8_t action) { return action == 0 || action == kActionPress; }
