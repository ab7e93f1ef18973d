// What the two programs know of each other: they find each other's windows by title
// and talk through one posted message.
#pragma once

constexpr wchar_t kServiceStartingTitle[] = L"Orsel_Gaming_Keyboard_RGB_Hid";
constexpr wchar_t kServiceWindowTitle[] = L"Vo Orsel RGB GamingKeyboardMonitor";
constexpr wchar_t kConfigWindowTitle[] = L"Dravex Orsel RGB Keyboard";
constexpr unsigned kConfigMessage = 1224; // WM_USER + 200, both directions
// 1224 (0, kConfigApplyFailed), posted right before (0, 1): the settings did not reach the keyboard.
constexpr long kConfigApplyFailed = 40;
// The named mutex around every load and save of the settings files (settings_lock.h).
constexpr wchar_t kSettingsLockName[] = L"Local\\Dravex Orsel RGB settings";
