#include "config/keys/key_capture.h"

#include "settings/key_tables.h"

namespace {

constexpr uint32_t kVkEnter = 13;
constexpr uint32_t kVkKeypadEnter = 108;

const OemScanOverride* FixedByScan(uint32_t scan, intptr_t flags) {
    if (flags & kCaptureExtended) {
        return nullptr;
    }
    for (const OemScanOverride& o : OemScanOverrides) {
        if (o.scan == scan) {
            return &o;
        }
    }
    return nullptr;
}

} // namespace

KeyCaptureNotice MapHookEvent(uint32_t vk, uint32_t scan, uint32_t flags) {
    const intptr_t bits = static_cast<intptr_t>(flags) & (kCaptureExtended | kCaptureReleased);
    // Set-1 scan codes fit a byte; anything larger is not a key the tables know.
    const uint32_t scanByte = scan <= 0xFF ? scan : 0;
    const OemScanOverride* fixed = FixedByScan(scanByte, bits);
    KeyCaptureNotice notice;
    notice.vk = fixed ? fixed->vk : (vk & 0xFF);
    notice.lParam = bits | static_cast<intptr_t>(scanByte) << kCaptureScanShift;
    return notice;
}

uint32_t CapturedVirtualKey(uint32_t vk, intptr_t lParam) {
    return vk == kVkEnter && (lParam & kCaptureExtended) ? kVkKeypadEnter : vk;
}

bool CapturedUsage(uint32_t vk, intptr_t lParam, uint32_t* usage) {
    vk = CapturedVirtualKey(vk, lParam);
    const uint32_t scan = static_cast<uint32_t>(lParam >> kCaptureScanShift) & 0xFF;
    const OemScanOverride* fixed = FixedByScan(scan, lParam);
    if (fixed && fixed->vk == vk) {
        // Asking the layout for this code's scan code would find another key on a
        // layout that moves punctuation (German puts VK_OEM_1 right of P).
        for (const KeyUsageEntry& e : KeyUsageTable) {
            if (e.vk == vk) {
                *usage = e.usage;
                return true;
            }
        }
    }
    return VkToUsage(vk, usage) == 1;
}
