// The lines of the macro manager's event list, built from the edit buffer:
// one line per event, and a delay line after each event that has a delay.
// Each line's item data carries the event index + 1 in its high word and the
// picture drawn before the text in its low word.
#pragma once

#include "config/keys/macro_recorder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Key naming: the display name of a HID usage (mouse pseudo-usages included).
using UsageNameFn = std::function<std::wstring(uint8_t usage)>;

// Bitmap resources of the program drawn before a line's text.
constexpr uint16_t kLinePicturePress = 138;
constexpr uint16_t kLinePictureRelease = 139;
constexpr uint16_t kLinePictureDelay = 140;
constexpr uint16_t kLinePictureMouse = 143;

struct EventLine {
    std::wstring text;
    uint32_t itemData;
};

constexpr uint32_t LineItemData(int eventIndex, uint16_t picture) {
    return (static_cast<uint32_t>(eventIndex + 1) << 16) + picture;
}
// The event a line belongs to (its item data's high word - 1).
constexpr int LineEventIndex(uint32_t itemData) { return static_cast<int>(itemData >> 16) - 1; }
constexpr bool IsDelayLine(uint32_t itemData) { return (itemData & 0xFFFF) == kLinePictureDelay; }

struct EventListView {
    std::vector<EventLine> lines;
    int caretTarget = -1; // kept by the manager for the next refill
    int caretLine = -1;   // the line to put the caret on and scroll to; -1 with no lines
};

// Refill: lines for the buffer's events. The caret goes to the last line of the
// last inserted event, else to caretTarget, else (out of range) to the last
// line; in the middle of a long list it moves two lines further so the lines
// after it show too.
EventListView BuildEventLines(const MacroEditBuffer& buffer, int caretTarget, const UsageNameFn& usageName);
