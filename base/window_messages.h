// Every window title and private message number of both programs, in one place:
// the two programs find each other's windows by title and talk through message
// 1224; tests and assistive tools find every top-level window by its title.
// Plain numbers (no <windows.h>): the portable core decides on them too.
#pragma once

// Tremo's window: titled "starting" while it comes up, then by its final title.
constexpr wchar_t kServiceStartingTitle[] = L"Orsel_Gaming_Keyboard_RGB_Hid";
constexpr wchar_t kServiceWindowTitle[] = L"Vo Orsel RGB GamingKeyboardMonitor";

// Palvex's top-level windows.
constexpr wchar_t kConfigWindowTitle[] = L"Dravex Orsel RGB Keyboard";
constexpr wchar_t kWaitingWindowTitle[] = L"Dravex Orsel RGB waiting";
constexpr wchar_t kKeyAssignWindowTitle[] = L"Dravex Orsel RGB key assignment";
constexpr wchar_t kWarningWindowTitle[] = L"Dravex Orsel RGB warning";
constexpr wchar_t kProfileWindowTitle[] = L"Dravex Orsel RGB profile";
constexpr wchar_t kMacroWindowTitle[] = L"Dravex Orsel RGB macros";
// Palvex's message boxes. Never the main window's title: an owned box sits above its
// owner, so the service's FindWindow would find the box and post 1224 to it, where
// the message is lost.
constexpr wchar_t kNoticeWindowTitle[] = L"Dravex Orsel RGB";

// ---------------------------------------------------------------- between the programs

constexpr unsigned kConfigMessage = 1224; // WM_USER + 200, both directions

// Palvex -> Tremo: wParam says what, lParam carries the argument.
constexpr unsigned kConfigRequestApply = 0;      // lParam 0: apply the settings files
constexpr unsigned kConfigRequestResetApply = 1; // lParam 0: the same after a factory reset
constexpr unsigned kConfigRequestSetProfile = 2; // lParam: profile index 0..3

// Tremo -> Palvex (and the waiting dialog -> Palvex): lParam says what.
constexpr long kConfigApplyDone = 1;       // wParam 0: the apply has ended
constexpr long kConfigWaitingStarted = 2;  // wParam: the waiting dialog's mode
constexpr long kConfigProfileChanged = 20; // wParam: the keyboard's active profile
constexpr long kConfigEffectChanged = 30;  // wParam: the keyboard's effect code
// wParam 0, posted right before (0, 1): the settings did not reach the keyboard.
constexpr long kConfigApplyFailed = 40;

// The named mutex around every load and save of the settings files, in both programs
// (settings/settings_lock.h). "Local\": the namespace of the user's session, which both
// programs share.
constexpr wchar_t kSettingsLockName[] = L"Local\\Dravex Orsel RGB settings";

// ---------------------------------------------------------------- inside Palvex

constexpr unsigned kKeyCaptureMessage = 1034;     // WM_USER + 10, from the key capture hook
constexpr unsigned kSliderValueMessage = 1034;    // WM_USER + 10, a slider moved (to its panel)
constexpr unsigned kSliderDragMessage = 1035;     // WM_USER + 11, a thumb is being dragged
constexpr unsigned kSliderDoneMessage = 1036;     // WM_USER + 12, a thumb was released
constexpr unsigned kListEditDoneMessage = 1524;   // WM_USER + 500, an in-place edit ended
constexpr unsigned kListDeleteKeyMessage = 1624;  // WM_USER + 600, Delete went down in a list
constexpr unsigned kListRightClickMessage = 1724; // WM_USER + 700, right button on a list
// WM_USER + 800, an in-place edit ended without text (Escape, or emptied): the list
// has dropped that item, so the owner shows its own lines again.
constexpr unsigned kListEditDroppedMessage = 1824;

// ---------------------------------------------------------------- inside Tremo

constexpr unsigned kTrayCallbackMessage = 2024;
constexpr unsigned kCmdExit = 2026;
constexpr unsigned kCmdOpenConfiguration = 2027;
constexpr unsigned kForegroundChangedMessage = 0x8001; // WM_APP + 1, from the foreground-change hook
