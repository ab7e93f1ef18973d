/*
 * Turns a capture-hook notification, a position's factory default and the usage the dialog opens
 * with into the name and usage the key assignment dialog shows; input that maps to no key gives a
 * result with captured false.
 */
#include "config/keys/key_assignment.h"

#include "config/keys/key_capture.h"
#include "config/keys/key_names.h"
#include "settings/diag.h"
#include "settings/factory_defaults.h"
#include "settings/key_tables.h"

namespace {

constexpr uint8_t kFirstHiddenUsage = 241;

} // namespace

CapturedKey ProcessHookOneKey(uintptr_t wParam, intptr_t lParam) {
    DiagPrintf(L"CDlgKeyAssi::ProcessHookOneKey wparaw:%x,lparam:%x\n", static_cast<unsigned>(wParam),
               static_cast<unsigned>(lParam));
    CapturedKey key;
    // Any window may post this message; a code beyond a byte is no key.
    if (wParam > 0xFF) {
        return key;
    }
    const uint32_t vk = static_cast<uint32_t>(wParam);
    uint32_t usage = 0;
    // The usage must fit the byte that CapturedKey stores.
    if (!CapturedUsage(vk, lParam, &usage) || usage > 0xFF) {
        return key;
    }
    key.captured = true;
    key.usage = static_cast<uint8_t>(usage);
    // The name is taken after keypad Enter is told apart from Enter, so the two keys get different
    // names.
    key.name = KeyName(CapturedVirtualKey(vk, lParam));
    return key;
}

CapturedKey RestoreDefaultKey(int keyPosition) {
    CapturedKey key;
    if (keyPosition < 0 || keyPosition >= kKeyPositionCount) {
        return key;
    }
    const uint8_t usage = StandardLayout[keyPosition];
    uint32_t vk = 0;
    // A factory usage with no virtual key leaves the dialog unchanged.
    if (!TanslateUID2VK(usage, &vk)) {
        return key;
    }
    key.captured = true;
    key.usage = usage;
    key.name = KeyName(vk);
    return key;
}

KeyAssignmentStart StartKeyAssignment(uint8_t currentUsage) {
    KeyAssignmentStart start;
    start.currentName = UsageName(currentUsage);
    if (currentUsage < kFirstHiddenUsage) {
        start.editText = start.currentName;
    }
    return start;
}
