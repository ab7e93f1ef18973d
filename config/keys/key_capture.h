// The key capture hook's decisions: which notification a low-level key event
// becomes, and which HID usage a notification stands for. The hook itself (Win32)
// only calls MapHookEvent and posts the result.
#pragma once

#include "base/window_messages.h"

#include <cstdint>

// lParam bits of the notification. Bits 0 and 7 are the hook event's own flags;
// bits 16..23 carry the scan code (where a key message keeps it), so the receiver
// can tell a punctuation key fixed by its scan code from a layout's own code.
constexpr intptr_t kCaptureExtended = 0x01;
constexpr intptr_t kCaptureReleased = 0x80;
constexpr int kCaptureScanShift = 16;

struct KeyCaptureNotice {
    uint32_t vk;     // wParam
    intptr_t lParam; // kCaptureExtended | kCaptureReleased | scan << kCaptureScanShift
};

// The virtual-key code to report for an event: the code fixed by its scan code for
// the punctuation keys, so they do not depend on the layout, else the event's own
// code (low byte). Extended keys are never fixed by scan code: the keypad "/"
// shares scan code 0x35 with the main "/" and keeps its own code.
KeyCaptureNotice MapHookEvent(uint32_t vk, uint32_t scan, uint32_t flags);

// The virtual-key code a notification stands for: Enter with the extended flag
// is the keypad's Enter (108), which the hook reports as Enter.
uint32_t CapturedVirtualKey(uint32_t vk, intptr_t lParam);

// The usage a notification stands for; false when the code has none. A code that
// the hook fixed by scan code gives the key table's usage for that code; every
// other code goes through the layout to the usage of the physical key. Key
// assignment and the macro recorder both take a key's usage from here.
bool CapturedUsage(uint32_t vk, intptr_t lParam, uint32_t* usage);
