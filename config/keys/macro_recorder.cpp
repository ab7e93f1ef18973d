/*
 * Holds the events of the macro being edited and records key notifications into them. InsertEvent
 * and RemoveEvent edit MacroEditBuffer directly. CMacroRecorder::RecordKeyEvent drops repeats and,
 * with recordDelays, writes the pause into the event before the insertion point. It then inserts
 * through InsertEvent and stops itself once the buffer is full.
 */
#include "config/keys/macro_recorder.h"

#include <algorithm>
#include <iterator>

namespace {
// What tells two notifications apart: the flags and the scan code, not stray bits.
constexpr uint32_t kNotificationBits = kKeyFlagMask | (0xFFu << kCaptureScanShift);
} // namespace

void MacroEditBuffer::Reset() {
    std::fill(std::begin(events), std::end(events), MacroEvent{});
    count = 0;
    insertionPosition = -1;
    lastInserted = -1;
}

bool InsertEvent(MacroEditBuffer& buffer, const MacroEvent& event) {
    if (buffer.Full()) {
        return false;
    }
    int p = buffer.insertionPosition;
    // Any position outside 0..count, -1 included, means append.
    if (p < 0 || p > buffer.count) {
        p = buffer.count;
    }
    std::copy_backward(buffer.events + p, buffer.events + buffer.count, buffer.events + buffer.count + 1);
    buffer.events[p] = event;
    ++buffer.count;
    // Appending keeps -1; otherwise the position moves past the new event. With count 3 and
    // position 1, events 1 and 2 shift up, the new event lands at 1 and the position becomes 2.
    if (buffer.insertionPosition != -1) {
        buffer.insertionPosition = p + 1;
    }
    buffer.lastInserted = p;
    return true;
}

bool RemoveEvent(MacroEditBuffer& buffer, int index) {
    if (index < 0 || index >= buffer.count) {
        return false;
    }
    std::copy(buffer.events + index + 1, buffer.events + buffer.count, buffer.events + index);
    --buffer.count;
    return true;
}

MacroEvent RecordedEvent(uint32_t virtualKey, uint32_t lParam) {
    uint32_t usage = 0;
    // Failure and a usage above one byte both record usage 0.
    if (!CapturedUsage(virtualKey & 0xFF, static_cast<intptr_t>(lParam), &usage) || usage > 0xFF) {
        usage = 0;
    }
    MacroEvent e{};
    e.Usage = static_cast<uint8_t>(usage);
    e.Action = (lParam & kKeyFlagReleased) ? kActionRelease : kActionPress;
    return e;
}

void CMacroRecorder::Start() {
    recording_ = true;
    hasPrevious_ = false;
    hasNotification_ = false;
}

void CMacroRecorder::Stop() {
    recording_ = false;
    lastTickMs_ = 0;
}

RecordOutcome CMacroRecorder::RecordKeyEvent(MacroEditBuffer& buffer, uint32_t wParam, uint32_t lParam,
                                             uint32_t nowMs) {
    if (!recording_) {
        return RecordOutcome::Ignored;
    }
    // Masked before the comparison so stray bits cannot make a held key's repeat look like a new
    // press.
    lParam &= kNotificationBits;
    if (hasNotification_ && wParam == previousWParam_ && lParam == previousLParam_) {
        return RecordOutcome::Ignored;
    }
    hasNotification_ = true;
    previousWParam_ = wParam;
    previousLParam_ = lParam;

    // Full on arrival: the notification is not stored, but it is still remembered as the previous
    // one.
    if (buffer.Full()) {
        Stop();
        return RecordOutcome::Filled;
    }
    if (hasPrevious_ && recordDelays) {
        // Unsigned difference: the tick count wraps after 49.7 days.
        uint32_t delay = std::min<uint32_t>(nowMs - lastTickMs_, kMaxDelayMs);
        // In append mode this is the last event. When inserting at position 0 it is -1, so no
        // delay is written.
        int before = buffer.insertionPosition == -1 ? buffer.count - 1 : buffer.insertionPosition - 1;
        if (before >= 0 && before < buffer.count) {
            buffer.events[before].DelayMs = static_cast<uint16_t>(delay);
        }
    }
    InsertEvent(buffer, RecordedEvent(wParam, lParam));
    lastTickMs_ = nowMs;
    hasPrevious_ = true;
    if (buffer.Full()) {
        Stop();
        return RecordOutcome::Filled;
    }
    return RecordOutcome::Recorded;
}
