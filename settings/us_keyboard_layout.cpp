/*
 * Maps scan codes to virtual-key codes and back for three layouts, each built on the one before.
 * The US layout searches a fixed table linearly, and the Y/Z layout intercepts two codes before
 * falling back to the US lookup. German checks its punctuation table before falling back to the
 * Y/Z layout, and codes no table knows map to 0. A process-wide atomic pointer selects the active
 * layout, and the platform's own layout is used when none is set.
 */
#include "settings/us_keyboard_layout.h"

#include <atomic>

namespace {

struct ScanVk {
    uint8_t scan;
    uint8_t vk;
};

// The US English layout for the keys that differ between layouts, plus the
// modifiers and function keys; what MapVirtualKeyExW reports for them.
constexpr ScanVk kUsKeys[] = {
    {0x01, 0x1B}, {0x02, 0x31}, {0x03, 0x32}, {0x04, 0x33}, {0x05, 0x34}, {0x06, 0x35}, {0x07, 0x36},
    {0x08, 0x37}, {0x09, 0x38}, {0x0A, 0x39}, {0x0B, 0x30}, {0x0C, 0xBD}, {0x0D, 0xBB}, {0x0E, 0x08},
    {0x0F, 0x09}, {0x10, 0x51}, {0x11, 0x57}, {0x12, 0x45}, {0x13, 0x52}, {0x14, 0x54}, {0x15, 0x59},
    {0x16, 0x55}, {0x17, 0x49}, {0x18, 0x4F}, {0x19, 0x50}, {0x1A, 0xDB}, {0x1B, 0xDD}, {0x1C, 0x0D},
    {0x1D, 0xA2}, {0x1E, 0x41}, {0x1F, 0x53}, {0x20, 0x44}, {0x21, 0x46}, {0x22, 0x47}, {0x23, 0x48},
    {0x24, 0x4A}, {0x25, 0x4B}, {0x26, 0x4C}, {0x27, 0xBA}, {0x28, 0xDE}, {0x29, 0xC0}, {0x2A, 0xA0},
    {0x2B, 0xDC}, {0x2C, 0x5A}, {0x2D, 0x58}, {0x2E, 0x43}, {0x2F, 0x56}, {0x30, 0x42}, {0x31, 0x4E},
    {0x32, 0x4D}, {0x33, 0xBC}, {0x34, 0xBE}, {0x35, 0xBF}, {0x36, 0xA1}, {0x37, 0x6A}, {0x38, 0xA4},
    {0x39, 0x20}, {0x3A, 0x14}, {0x3B, 0x70}, {0x3C, 0x71}, {0x3D, 0x72}, {0x3E, 0x73}, {0x3F, 0x74},
    {0x40, 0x75}, {0x41, 0x76}, {0x42, 0x77}, {0x43, 0x78}, {0x44, 0x79}, {0x46, 0x91}, {0x56, 0xE2},
    {0x57, 0x7A}, {0x58, 0x7B},
};

constexpr uint32_t kScanY = 0x15;
constexpr uint32_t kScanZ = 0x2C;
constexpr uint32_t kVkY = 0x59;
constexpr uint32_t kVkZ = 0x5A;

// What the German layout reports for the keys it moves away from their US codes.
constexpr ScanVk kGermanPunctuation[] = {
    {0x0C, 0xDB}, {0x0D, 0xDD}, {0x1A, 0xBA}, {0x1B, 0xBB}, {0x27, 0xC0}, {0x28, 0xDE},
    {0x29, 0xDC}, {0x2B, 0xBF}, {0x33, 0xBC}, {0x34, 0xBE}, {0x35, 0xBD},
};

std::atomic<const KeyboardLayout*> g_layout{nullptr};

} // namespace

// Linear search in which the first matching entry wins; a scan code not in the table gives 0.
uint32_t UsKeyboardLayout::ScanToVirtualKey(uint32_t scan) const {
    for (const ScanVk& k : kUsKeys) {
        if (k.scan == scan) {
            return k.vk;
        }
    }
    return 0;
}

// Reverse search that returns the scan code of the first entry with this virtual key, or 0 if
// there is none.
uint32_t UsKeyboardLayout::VirtualKeyToScan(uint32_t vk) const {
    for (const ScanVk& k : kUsKeys) {
        if (k.vk == vk) {
            return k.scan;
        }
    }
    return 0;
}

// Only the Y and Z scan codes change; for example, kScanY gives kVkZ, and every other code falls
// through to the US table.
uint32_t YzSwappedKeyboardLayout::ScanToVirtualKey(uint32_t scan) const {
    if (scan == kScanY) {
        return kVkZ;
    }
    if (scan == kScanZ) {
        return kVkY;
    }
    return UsKeyboardLayout::ScanToVirtualKey(scan);
}

uint32_t YzSwappedKeyboardLayout::VirtualKeyToScan(uint32_t vk) const {
    if (vk == kVkY) {
        return kScanZ;
    }
    if (vk == kVkZ) {
        return kScanY;
    }
    return UsKeyboardLayout::VirtualKeyToScan(vk);
}

uint32_t GermanKeyboardLayout::ScanToVirtualKey(uint32_t scan) const {
    for (const ScanVk& k : kGermanPunctuation) {
        if (k.scan == scan) {
            return k.vk;
        }
    }
    return YzSwappedKeyboardLayout::ScanToVirtualKey(scan);
}

// The German table is searched first, so a virtual key it lists resolves to its German scan code
// even when the US table maps it elsewhere.
uint32_t GermanKeyboardLayout::VirtualKeyToScan(uint32_t vk) const {
    for (const ScanVk& k : kGermanPunctuation) {
        if (k.vk == vk) {
            return k.scan;
        }
    }
    return YzSwappedKeyboardLayout::VirtualKeyToScan(vk);
}

const UsKeyboardLayout& UsLayout() {
    // A function-local static, built on the first call and kept for the rest of the program.
    static const UsKeyboardLayout layout;
    return layout;
}

// Stores the pointer without taking ownership, so the layout must stay alive while it is set;
// nullptr brings back the platform layout.
void SetKeyboardLayout(const KeyboardLayout* layout) { g_layout.store(layout); }

const KeyboardLayout& ActiveKeyboardLayout() {
    const KeyboardLayout* layout = g_layout.load();
    return layout ? *layout : PlatformKeyboardLayout();
}
