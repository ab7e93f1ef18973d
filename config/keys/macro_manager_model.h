// The macro manager without its window: the macro list (one item per store
// entry, in store order), the event list of the shown macro, New, Delete,
// renaming, recording, the context menu of the event list, the delay editor,
// the repeat field and the two switches. Every change goes into the store at
// once; the caller of the dialog keeps or discards them (FinishMacroManager).
//
// The dialog forwards each user action to one function here and then carries
// out the returned ManagerUpdate: refill a list, set the repeat field, install
// or remove the key capture hook, open the delay editor or a nested manager.
// The shown macro is held by its index, so a nested manager that changes the
// store leaves nothing dangling: AfterNestedManager rebuilds from the store.
#pragma once

#include "config/keys/macro_event_lines.h"
#include "config/keys/macro_menu.h"
#include "config/keys/macro_recorder.h"
#include "config/keys/macro_store.h"

#include <cstdint>
#include <string>
#include <vector>

// Texts of the manager: lang.dll 900 + n.
constexpr int kManagerTextBase = 900;

// Commands of the event list's context menu.
enum MacroManagerCommands : unsigned {
    kCmdRecordBefore = 1001,
    kCmdRecordAfter = 1002,
    kCmdInsertDelay = 1003,
    kCmdEditDelay = 1004,
    kCmdDeleteLine = 1005,
    // Mouse button b (0 left .. 4 button 5): press 1020 + 3b, release + 1, click + 2.
    kCmdMouseFirst = 1020,
    kCmdMouseLast = 1034,
};

enum class MouseInsert { Press, Release, Click };
struct MouseCommand {
    uint8_t usage; // 240..244
    MouseInsert kind;
};
// False for ids outside 1020..1034.
bool DecodeMouseCommand(unsigned id, MouseCommand* command);

// The context menu in its order: Record before (text 912), Record after (913),
// Insert delay (914), the mouse submenu (917) with one submenu per button
// (918..922) of press, release and click (923, 924, 925), Edit (915), Delete (916).
std::vector<MacroMenuItem> MacroManagerContextMenu();

// What the dialog does after an action, in this order.
struct ManagerUpdate {
    bool recordingStopped =
        false;                // remove the hook; enable OK, Cancel, Close, New, Delete, the lists; Record off
    bool macroList = false;   // refill the macro list from MacroNames(), select CurrentIndex()
    bool eventList = false;   // refill the event list from EventList(), caret to its caretLine
    bool repeatField = false; // repeat edit text = RepeatText(), repeat button = RepeatSwitch()
    bool repeatText = false;  // only the repeat edit's text = RepeatText()
    bool recordingStarted = false; // install the hook; disable those controls; Record on with its Stop text
    bool focusEventList = false;
    bool openNestedManager = false; // run another manager over this one, then AfterNestedManager()
    int delayEditorLine = -1;       // open the numeric in-place editor on this event-list line

    bool Any() const;
};

enum class NameOutcome { Added, Renamed, Blank, Duplicate, Full, Assigned, Busy };

class CMacroManagerModel {
public:
    // The working copy is read to tell which macros are assigned to a key.
    CMacroManagerModel(CMacroStore& store, const SettingsBlock& working, UsageNameFn usageName);

    // Initialisation: lists filled; the macro of the slot whose menu the macro
    // panel opened last is preselected when that slot holds a macro.
    ManagerUpdate Init(const MacroKeyInfo& lastOpenedSlot);

    // State for the window.
    std::vector<std::wstring> MacroNames() const;
    int CurrentIndex() const { return currentIndex_; }
    int ShownIndex() const { return shownIndex_; } // -1 = no macro shown
    const EventListView& EventList() const { return view_; }
    const MacroEditBuffer& Buffer() const { return buffer_; }
    int RepeatValue() const { return repeatValue_; }
    std::wstring RepeatText() const;
    bool RepeatSwitch() const { return repeatSwitch_; }
    bool RecordDelays() const { return recorder_.recordDelays; }
    bool Recording() const { return recorder_.Recording(); }

    // Selection change of the macro list.
    ManagerUpdate SelectMacro(int index);

    // New: allowed below 99 macros and not while recording; the dialog then
    // appends an empty item and opens the 15-character editor on it.
    bool CanStartNewMacro() const;
    // An in-place edit of the macro list ended with text (message 1524): item
    // == the number of macros names a new macro, a lower item renames that
    // macro. Names are trimmed and at most 15 characters; blank names,
    // duplicates (case and surrounding blanks ignored) and renaming a macro
    // that a key holds are refused. The macro list is refilled in every case.
    ManagerUpdate AcceptName(int item, const std::wstring& text, NameOutcome* outcome = nullptr);
    // The edit was cancelled or ended empty: the list lost that item, refill it.
    ManagerUpdate NameEditCancelled();

    // A macro is held by a key when a macro slot 0..5 of any profile of the
    // working copy holds a macro of the same name.
    bool IsAssignedToKey(int index) const;
    // The Delete button works only for macros no key holds; the Delete key
    // (message 1624) deletes any after the same confirmation.
    bool CanDeleteWithButton(int index) const;
    bool CanDeleteWithKey(int index) const;
    // After the confirmation dialog returned 1.
    ManagerUpdate DeleteMacro(int index);

    ManagerUpdate RecordButton();
    // Message 1034 while the dialog lives; nowMs is the tick count.
    ManagerUpdate KeyNotification(uint32_t wParam, uint32_t lParam, uint32_t nowMs);
    // Also when the dialog is destroyed while it records.
    ManagerUpdate StopRecording();

    // Message 1724 from the event list: the context menu is offered when not recording.
    bool ContextMenuAllowed() const { return !Recording(); }
    // A context-menu command with the event list's selection (-1 = none).
    // Without a shown macro every command opens a nested manager.
    ManagerUpdate ContextCommand(unsigned id, int selectedLine);
    // The delay editor ended with text (message 1524 from the event list): the
    // value, 1..65,535, goes into the macro and event the editor was opened
    // for, even when another macro has been selected meanwhile.
    ManagerUpdate DelayAccepted(const std::wstring& text);
    ManagerUpdate DelayEditCancelled();

    // EN_CHANGE (finished false) and EN_KILLFOCUS (finished true) of the
    // repeat edit: 1..255, saturating. While typing, an empty field is left
    // empty (the value is 1 meanwhile); out-of-range text is rewritten.
    ManagerUpdate RepeatTextChanged(const std::wstring& text, bool finished);
    ManagerUpdate ToggleRepeatSwitch();
    ManagerUpdate ToggleRecordDelays();

    // A nested manager has returned: the store may differ in every way.
    ManagerUpdate AfterNestedManager();

private:
    struct DelayEditTarget {
        int macro = -1;
        int event = -1;
    };

    ManagerUpdate ShowMacro(int index);
    ManagerUpdate ShowCurrentClamped();
    void Refill();
    void CopyBufferIntoEntry();
    bool StartRecording(int insertionPosition, ManagerUpdate* update);
    ManagerUpdate RecordingEnded();
    ManagerUpdate InsertMouse(const MouseCommand& command, int beforeEvent);
    int SelectedEvent(int selectedLine) const; // h - 1 of the selected line; -1 when none

    CMacroStore& store_;
    const SettingsBlock& working_;
    UsageNameFn usageName_;

    int currentIndex_ = -1;
    int shownIndex_ = -1;
    MacroEditBuffer buffer_;
    CMacroRecorder recorder_;
    EventListView view_;
    int caretTarget_ = -1;
    bool repeatSwitch_ = false;
    int repeatValue_ = 1;
    DelayEditTarget delayEdit_;
};
