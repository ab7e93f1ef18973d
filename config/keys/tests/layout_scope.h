// Test support: a keyboard layout installed for the life of a scope, and a French
// layout, which moves letters and punctuation differently from German.
#pragma once

#include "settings/keyboard_layout.h"
#include "settings/us_keyboard_layout.h"

class LayoutScope {
public:
    explicit LayoutScope(const KeyboardLayout* layout) { SetKeyboardLayout(layout); }
    ~LayoutScope() { SetKeyboardLayout(nullptr); }
    LayoutScope(const LayoutScope&) = delete;
    LayoutScope& operator=(const LayoutScope&) = delete;
};

// AZERTY: A/Q and Z/W swapped, M right of L, and the key at the US "M" position
// reports VK_OEM_COMMA although its scan code is not one the hook fixes.
class FrenchKeyboardLayout : public UsKeyboardLayout {
public:
    uint32_t ScanToVirtualKey(uint32_t scan) const override {
        for (const Pair& p : kPairs) {
            if (p.scan == scan) {
                return p.vk;
            }
        }
        return UsKeyboardLayout::ScanToVirtualKey(scan);
    }
    uint32_t VirtualKeyToScan(uint32_t vk) const override {
        for (const Pair& p : kPairs) {
            if (p.vk == vk) {
                return p.scan;
            }
        }
        return UsKeyboardLayout::VirtualKeyToScan(vk);
    }

private:
    struct Pair {
        uint32_t scan;
        uint32_t vk;
    };
    static constexpr Pair kPairs[] = {
        {0x10, 0x41}, {0x1E, 0x51}, {0x11, 0x5A}, {0x2C, 0x57}, {0x27, 0x4D}, {0x32, 0xBC},
        {0x33, 0xBE}, {0x34, 0xBF}, {0x35, 0xDF}, {0x0C, 0xDB}, {0x0D, 0xBB}, {0x1A, 0xDD},
        {0x1B, 0xBA}, {0x28, 0xC0}, {0x29, 0xDE}, {0x2B, 0xDC},
    };
};
