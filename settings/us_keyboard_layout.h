// Portable keyboard layouts: US English (the native default and the layout most
// tests run on), a layout that swaps Y and Z, as German and Central European
// layouts do, and German, which also moves every punctuation key.
#pragma once

#include "settings/keyboard_layout.h"

class UsKeyboardLayout : public KeyboardLayout {
public:
    uint32_t ScanToVirtualKey(uint32_t scan) const override;
    uint32_t VirtualKeyToScan(uint32_t vk) const override;
};

class YzSwappedKeyboardLayout : public UsKeyboardLayout {
public:
    uint32_t ScanToVirtualKey(uint32_t scan) const override;
    uint32_t VirtualKeyToScan(uint32_t vk) const override;
};

// German (QWERTZ): Y and Z swapped and the punctuation keys on other virtual-key
// codes (the key right of L is VK_OEM_3, the one right of P is VK_OEM_1, ...).
class GermanKeyboardLayout : public YzSwappedKeyboardLayout {
public:
    uint32_t ScanToVirtualKey(uint32_t scan) const override;
    uint32_t VirtualKeyToScan(uint32_t vk) const override;
};

const UsKeyboardLayout& UsLayout();
