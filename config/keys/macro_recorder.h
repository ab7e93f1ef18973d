// The recorder: key notifications of the key capture hook (message 1034:
// virtual-key code; flags bit 0 extended, bit 7 released, bits 16..23 the scan
// code) become events of the macro being edited, with the pauses between them.
// Fed a clock in milliseconds, so it runs without a hook or a window.
#pragma once

#include "config/keys/key_capture.h"
#include "config/keys/macro_entry.h"

#include <cstdint>

// The events of the macro being edited.
struct MacroEditBuffer {
    MacroEvent events[kMaxMacroEvents] = {};
    int count = 0;
    int insertionPosition = -1; // where the next event goes; -1 = at the end
    int lastInserted = -1;      // the event list scrolls to it

    bool Full() const { return count >= kMaxMacroEvents; }
    void Reset(); // no events, appending
};

// InsertEvent: puts the event at the insertion position (the end when -1) and
// moves the position past it, so a run of inserted events keeps its order.
// False, and nothing changes, when the buffer is full.
bool InsertEvent(MacroEditBuffer& buffer, const MacroEvent& event);
// Removes event index; later events move up. False for an index out of range.
bool RemoveEvent(MacroEditBuffer& buffer, int index);

constexpr uint32_t kKeyFlagExtended = static_cast<uint32_t>(kCaptureExtended);
constexpr uint32_t kKeyFlagReleased = static_cast<uint32_t>(kCaptureReleased);
constexpr uint32_t kKeyFlagMask = kKeyFlagExtended | kKeyFlagReleased;

// The event a notification records: the usage of the physical key, as key
// assignment captures it (CapturedUsage: punctuation by scan code, keypad Enter
// apart from Enter); a key without usage is recorded as usage 0.
MacroEvent RecordedEvent(uint32_t virtualKey, uint32_t lParam);

enum class RecordOutcome {
    Ignored,  // not recording, or a held key's repeat
    Recorded, // one event added
    Filled,   // the event that filled the macro: the recorder has stopped itself
};

class CMacroRecorder {
public:
    bool Recording() const { return recording_; }
    // Forgets the previous recording's last key, so a new recording never
    // drops its first key for repeating it.
    void Start();
    void Stop();

    // RecordKeyEvent (wParam, lParam): identical consecutive notifications
    // (same code, flags and scan code) are a held key's repeats and are dropped; with recordDelays the time
    // since the previous event, at most 65,535 ms, becomes the delay of the
    // event before the insertion point. Notifications that arrive when not
    // recording (still queued after the stop at 50 events) are ignored.
    RecordOutcome RecordKeyEvent(MacroEditBuffer& buffer, uint32_t wParam, uint32_t lParam, uint32_t nowMs);

    bool recordDelays = false;

private:
    bool recording_ = false;
    bool hasPrevious_ = false; // an event has been recorded in this recording
    bool hasNotification_ = false;
    uint32_t previousWParam_ = 0;
    uint32_t previousLParam_ = 0;
    uint32_t lastTickMs_ = 0;
};
