// Shared by the macro tests: entries and slots built from short descriptions.
#pragma once

#include "config/keys/macro_entry.h"
#include "settings/text_utf16.h"

#include <cstring>
#include <initializer_list>
#include <string>

inline MacroEntry MakeEntry(const std::wstring& name, int repeat, std::initializer_list<MacroEvent> events) {
    // Starts zero-filled, so unused events and name characters are 0 and whole-struct memcmp
    // comparisons match.
    MacroEntry e{};
    SetFieldText(e.MacroName, name);
    e.RepeatCount = repeat;
    for (const MacroEvent& ev : events) {
        e.Events[e.EventCount++] = ev;
    }
    return e;
}

// n events with usages 4, 5, 6, ... pressed, no delays.
inline MacroEntry EntryWithEvents(const std::wstring& name, int n) {
    MacroEntry e{};
    SetFieldText(e.MacroName, name);
    e.RepeatCount = 1;
    for (int i = 0; i < n; ++i) {
        // Event i gets usage 4 + i, so n = 3 gives usages 4, 5 and 6.
        e.Events[i] = MacroEvent{static_cast<uint8_t>(4 + i), kActionPress, 0};
    }
    e.EventCount = n;
    return e;
}

inline MacroKeyInfo MacroSlot(const std::wstring& name, int repeat,
                              std::initializer_list<MacroEvent> events) {
    // A profile slot assigned as a macro, filled the way MakeEntry fills an entry.
    MacroKeyInfo s{};
    s.AssignType = kAssignMacro;
    s.CommandCode = 3;
    SetFieldText(s.MacroName, name);
    s.RepeatCount = repeat;
    for (const MacroEvent& ev : events) {
        s.Events[s.EventCount++] = ev;
    }
    return s;
}

// Compares count events byte by byte; callers pass 50 to cover events past EventCount too.
inline bool SameEvents(const MacroEvent* a, const MacroEvent* b, int count) {
    return std::memcmp(a, b, sizeof(MacroEvent) * static_cast<size_t>(count)) == 0;
}

inline bool operator==(const MacroEvent& a, const MacroEvent& b) {
    // Field by field, so padding bytes never matter, and EXPECT_EQ can compare events directly.
    return a.Usage == b.Usage && a.Action == b.Action && a.DelayMs == b.DelayMs;
}
