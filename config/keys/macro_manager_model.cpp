/*
 * Holds the macro manager's model. Each user action edits the shown macro's events in a
 * MacroEditBuffer, writes them back into the store entry at once through CopyBufferIntoEntry,
 * rebuilds the event lines through Refill, and returns a ManagerUpdate naming what the dialog must
 * redraw. The shown macro is tracked by index in shownIndex_, and ShowMacro reloads the buffer
 * from the store, so buffer and entry stay equal. While the CMacroRecorder runs, most actions
 * return an empty update. delayEdit_ remembers the macro and event a pending delay editor targets,
 * and it is cleared whenever indices may shift.
 */
#include "config/keys/macro_manager_model.h"
#include "config/keys/macro_name.h"
#include "config/keys/macro_number_field.h"
#include "settings/text_utf16.h"

#include <algorithm>
#include <cstring>

namespace {

// Text ids are offsets from the manager's text base. The five button texts take 918..922, so the
// press text follows at 923.
constexpr int kTextRecordBefore = kManagerTextBase + 12;
constexpr int kTextRecordAfter = kManagerTextBase + 13;
constexpr int kTextInsertDelay = kManagerTextBase + 14;
constexpr int kTextEdit = kManagerTextBase + 15;
constexpr int kTextDelete = kManagerTextBase + 16;
constexpr int kTextMouse = kManagerTextBase + 17;
constexpr int kTextFirstButton = kManagerTextBase + 18;
constexpr int kTextPress = kManagerTextBase + 23;
constexpr int kTextRelease = kManagerTextBase + 24;
constexpr int kTextClick = kManagerTextBase + 25;

} // namespace

bool ManagerUpdate::Any() const {
    return recordingStopped || macroList || eventList || repeatField || repeatText || recordingStarted ||
           focusEventList || openNestedManager || delayEditorLine >= 0;
}

// The offset from 1020 splits into the button (n / 3) and the kind (n % 3, in Press, Release,
// Click order). For example, 1027 gives n = 7, usage 242 and kind 1, which is Release.
bool DecodeMouseCommand(unsigned id, MouseCommand* command) {
    if (id < kCmdMouseFirst || id > kCmdMouseLast) {
        return false;
    }
    unsigned n = id - kCmdMouseFirst;
    command->usage = static_cast<uint8_t>(kMouseUsageFirst + n / 3);
    command->kind = static_cast<MouseInsert>(n % 3);
    return true;
}

std::vector<MacroMenuItem> MacroManagerContextMenu() {
    std::vector<MacroMenuItem> buttons;
    for (int b = 0; b < kMouseButtonCount; ++b) {
        // Each button's three commands are consecutive, which DecodeMouseCommand relies on. For
        // example, button 2 gets 1026, 1027 and 1028.
        unsigned first = kCmdMouseFirst + 3u * static_cast<unsigned>(b);
        buttons.push_back(
            MacroMenuItem::Submenu(kTextFirstButton + b, {MacroMenuItem::Command(first, kTextPress),
                                                          MacroMenuItem::Command(first + 1, kTextRelease),
                                                          MacroMenuItem::Command(first + 2, kTextClick)}));
    }
    return {MacroMenuItem::Command(kCmdRecordBefore, kTextRecordBefore),
            MacroMenuItem::Command(kCmdRecordAfter, kTextRecordAfter),
            MacroMenuItem::Command(kCmdInsertDelay, kTextInsertDelay),
            MacroMenuItem::Submenu(kTextMouse, std::move(buttons)),
            MacroMenuItem::Command(kCmdEditDelay, kTextEdit),
            MacroMenuItem::Command(kCmdDeleteLine, kTextDelete)};
}

CMacroManagerModel::CMacroManagerModel(CMacroStore& store, const SettingsBlock& working,
                                       UsageNameFn usageName)
    : store_(store), working_(working), usageName_(std::move(usageName)) {}

ManagerUpdate CMacroManagerModel::Init(const MacroKeyInfo& lastOpenedSlot) {
    // Any recording still running is stopped, so Init starts without a recorder attached. Without
    // a match, the first macro becomes current.
    if (recorder_.Recording()) {
        recorder_.Stop();
    }
    currentIndex_ = store_.Empty() ? -1 : 0;
    if (!store_.Empty() && lastOpenedSlot.AssignType == kAssignMacro) {
        // The slot holds at most 19 characters of the name: an exact match
        // first, then a name that begins like it; from item 1 on, wrapping.
        const std::wstring wanted = TrimName(SlotMacroName(lastOpenedSlot));
        const int n = store_.Count();
        int exact = -1;
        int prefix = -1;
        // The loop ends on the first exact match, while the prefix keeps the first match found. An
        // empty wanted name skips the search entirely.
        for (int k = 1; k <= n && exact < 0 && !wanted.empty(); ++k) {
            const int i = k % n;
            const std::wstring name = TrimName(EntryName(store_.At(i)));
            if (SameNameIgnoringCase(name, wanted)) {
                exact = i;
            } else if (prefix < 0 && name.size() > wanted.size() &&
                       SameNameIgnoringCase(std::wstring_view(name).substr(0, wanted.size()), wanted)) {
                prefix = i;
            }
        }
        if (exact >= 0 || prefix >= 0) {
            currentIndex_ = exact >= 0 ? exact : prefix;
        }
    }
    ManagerUpdate u = ShowMacro(currentIndex_);
    u.macroList = true;
    return u;
}

std::vector<std::wstring> CMacroManagerModel::MacroNames() const {
    std::vector<std::wstring> names;
    names.reserve(static_cast<size_t>(store_.Count()));
    // Names are taken in store order, so list item i is store entry i.
    for (const MacroEntry& e : store_.Entries()) {
        names.push_back(EntryName(e));
    }
    return names;
}

std::wstring CMacroManagerModel::RepeatText() const { return std::to_wstring(repeatValue_); }

ManagerUpdate CMacroManagerModel::ShowMacro(int index) {
    // An index outside the store shows nothing: an empty buffer, the switch off and a repeat value
    // of 1.
    shownIndex_ = store_.Valid(index) ? index : -1;
    buffer_.Reset();
    if (shownIndex_ >= 0) {
        MacroEntry& e = store_.At(shownIndex_);
        std::memcpy(buffer_.events, e.Events, sizeof buffer_.events);
        // The stored count is clamped after copying every slot, so a count outside
        // 0..kMaxMacroEvents never indexes past the buffer.
        buffer_.count = std::clamp<int32_t>(e.EventCount, 0, kMaxMacroEvents);
        // The switch is on for any nonzero count. A new entry's 0 shows the switch off with the
        // value 1, and that 1 is written back to the entry.
        repeatSwitch_ = e.RepeatCount != 0;
        // A macro holds 1..255 from the moment it is shown.
        repeatValue_ = std::clamp<int32_t>(e.RepeatCount, 1, kMaxRepeatCount);
        e.RepeatCount = repeatValue_;
    } else {
        repeatSwitch_ = false;
        repeatValue_ = 1;
    }
    caretTarget_ = -1;
    // This points at the final event, so the first refill puts the caret at the end of the list.
    // With no events it is -1 and matches nothing.
    buffer_.lastInserted = buffer_.count - 1;
    Refill();
    ManagerUpdate u;
    u.eventList = true;
    u.repeatField = true;
    return u;
}

// This is used after the store changed size, and it pulls currentIndex_ back into range. For
// example, deleting the last of 5 macros while index 4 is current makes 3 current.
ManagerUpdate CMacroManagerModel::ShowCurrentClamped() {
    if (store_.Empty()) {
        currentIndex_ = -1;
    } else {
        currentIndex_ = std::clamp(currentIndex_, 0, store_.Count() - 1);
    }
    ManagerUpdate u = ShowMacro(currentIndex_);
    u.macroList = true;
    return u;
}

void CMacroManagerModel::Refill() {
    view_ = BuildEventLines(buffer_, caretTarget_, usageName_);
    // Keeping the returned target means a caret moved to the last inserted event stays there on
    // later refills.
    caretTarget_ = view_.caretTarget;
}

// Writes both the events and the count to the shown entry, and does nothing when no macro is
// shown. Every buffer edit calls it, so the store matches the display.
void CMacroManagerModel::CopyBufferIntoEntry() {
    if (!store_.Valid(shownIndex_)) {
        return;
    }
    MacroEntry& e = store_.At(shownIndex_);
    std::memcpy(e.Events, buffer_.events, sizeof e.Events);
    e.EventCount = buffer_.count;
}

ManagerUpdate CMacroManagerModel::SelectMacro(int index) {
    // Selection is ignored while recording, which keeps the recorder's buffer tied to its macro.
    if (Recording() || !store_.Valid(index)) {
        return {};
    }
    currentIndex_ = index;
    return ShowMacro(index);
}

bool CMacroManagerModel::CanStartNewMacro() const {
    return !Recording() && store_.Count() < kMaxManagerMacros;
}

ManagerUpdate CMacroManagerModel::AcceptName(int item, const std::wstring& text, NameOutcome* outcome) {
    NameOutcome result = NameOutcome::Busy;
    ManagerUpdate u;
    u.macroList = true;
    // While recording, the answer is Busy and only the list is refilled.
    if (Recording()) {
        if (outcome) {
            *outcome = result;
        }
        return u;
    }
    std::wstring name = TrimName(text);
    if (name.size() > static_cast<size_t>(kMacroNameMaxTyped)) {
        size_t n = kMacroNameMaxTyped;
        if (sizeof(wchar_t) == 2 && name[n - 1] >= 0xD800 && name[n - 1] < 0xDC00) {
            --n; // never half a surrogate pair
        }
        // The second trim removes blanks the cut leaves at the end. For example, "Alpha Beta Gam
        // Delta" becomes "Alpha Beta Gam".
        name = TrimName(name.substr(0, n));
    }
    // An item that names an existing entry is renamed. Any other value, such as the item equal to
    // the count, adds a macro.
    const bool renaming = store_.Valid(item);
    bool duplicate = false;
    for (int i = 0; i < store_.Count(); ++i) {
        // The item itself is skipped, so keeping a macro's own name is not reported as a
        // duplicate.
        if (i != item && SameMacroName(EntryName(store_.At(i)), name)) {
            duplicate = true;
            break;
        }
    }
    // The checks run in a fixed order. A blank name reports Blank even when the store is full, and
    // Duplicate is reported before Assigned or Full.
    if (name.empty()) {
        result = NameOutcome::Blank;
    } else if (duplicate) {
        result = NameOutcome::Duplicate;
    } else if (renaming && IsAssignedToKey(item)) {
        result = NameOutcome::Assigned;
    } else if (!renaming && store_.Count() >= kMaxManagerMacros) {
        result = NameOutcome::Full;
    } else if (renaming) {
        MacroEntry& e = store_.At(item);
        // The whole field is cleared first, so no tail of a longer former name survives behind the
        // new text.
        std::memset(e.MacroName, 0, sizeof e.MacroName);
        SetFieldText(e.MacroName, name);
        currentIndex_ = item;
        result = NameOutcome::Renamed;
    } else {
        // A new entry starts zeroed, with no events and RepeatCount 0, and ShowMacro turns that 0
        // into 1 once the entry is shown.
        MacroEntry e{};
        SetFieldText(e.MacroName, name);
        store_.Append(e);
        currentIndex_ = store_.Count() - 1;
        result = NameOutcome::Added;
    }
    if (outcome) {
        *outcome = result;
    }
    if (result == NameOutcome::Renamed && item == shownIndex_) {
        // The shown events stay; only the list and the name changed.
        return u;
    }
    // Every other outcome, refusals included, reselects currentIndex_ and reloads the shown macro
    // from the store.
    return ShowCurrentClamped();
}

ManagerUpdate CMacroManagerModel::NameEditCancelled() {
    ManagerUpdate u;
    u.macroList = true;
    return u;
}

bool CMacroManagerModel::IsAssignedToKey(int index) const {
    if (!store_.Valid(index)) {
        return false;
    }
    // The entry's name, in the form a slot stores it, is compared against every macro slot of
    // every profile in the working copy.
    const std::wstring name = NameAsAssigned(store_.At(index));
    for (const ProfileRecord& profile : working_.profiles) {
        for (int s = 0; s < kMacroKeyCount; ++s) {
            const MacroKeyInfo& slot = profile.MacroKeyInfo[s];
            if (slot.AssignType == kAssignMacro && SameMacroName(SlotMacroName(slot), name)) {
                return true;
            }
        }
    }
    return false;
}

bool CMacroManagerModel::CanDeleteWithButton(int index) const {
    // The button also refuses macros a key holds. The Delete key path checks only
    // CanDeleteWithKey.
    return CanDeleteWithKey(index) && !IsAssignedToKey(index);
}

bool CMacroManagerModel::CanDeleteWithKey(int index) const { return !Recording() && store_.Valid(index); }

ManagerUpdate CMacroManagerModel::DeleteMacro(int index) {
    if (!CanDeleteWithKey(index)) {
        return {};
    }
    store_.Remove(index);
    // Indices after it have moved: a pending delay edit has lost its macro.
    delayEdit_ = {};
    // currentIndex_ keeps its value unless it now lies past the end.
    return ShowCurrentClamped();
}

bool CMacroManagerModel::StartRecording(int insertionPosition, ManagerUpdate* update) {
    if (shownIndex_ < 0 || Recording() || buffer_.Full()) {
        return false;
    }
    // For example, a position of 60 with 10 events becomes 10. RecordButton, and context commands
    // without a selection, pass -1.
    buffer_.insertionPosition = std::clamp(insertionPosition, -1, buffer_.count);
    recorder_.Start();
    delayEdit_ = {};
    update->recordingStarted = true;
    return true;
}

ManagerUpdate CMacroManagerModel::RecordButton() {
    if (Recording()) {
        return StopRecording();
    }
    ManagerUpdate u;
    if (shownIndex_ < 0) {
        return u;
    }
    // A recording started here replaces every event of the macro.
    buffer_.Reset();
    caretTarget_ = -1;
    // The list is refilled before recording starts, so it shows empty at once.
    Refill();
    u.eventList = true;
    StartRecording(-1, &u);
    return u;
}

ManagerUpdate CMacroManagerModel::KeyNotification(uint32_t wParam, uint32_t lParam, uint32_t nowMs) {
    ManagerUpdate u;
    // The recorder decides whether a notification becomes an event. Ignored leaves nothing to
    // redraw, and only Filled ends the recording from here.
    switch (recorder_.RecordKeyEvent(buffer_, wParam, lParam, nowMs)) {
    case RecordOutcome::Ignored:
        return u;
    case RecordOutcome::Recorded:
        Refill();
        u.eventList = true;
        return u;
    case RecordOutcome::Filled:
        // The recorder has stopped itself.
        u = RecordingEnded();
        // Focus moves to the event list because the controls that recording disabled come back.
        u.focusEventList = true;
        return u;
    }
    return u;
}

ManagerUpdate CMacroManagerModel::StopRecording() {
    if (!Recording()) {
        return {};
    }
    recorder_.Stop();
    return RecordingEnded();
}

ManagerUpdate CMacroManagerModel::RecordingEnded() {
    // The buffer goes into the store before the lines are rebuilt, and recordingStopped tells the
    // dialog to remove the hook.
    CopyBufferIntoEntry();
    Refill();
    ManagerUpdate u;
    u.recordingStopped = true;
    u.eventList = true;
    return u;
}

int CMacroManagerModel::SelectedEvent(int selectedLine) const {
    if (selectedLine < 0 || selectedLine >= static_cast<int>(view_.lines.size())) {
        return -1;
    }
    // The index comes from the line's item data, so a delay line gives the event it follows.
    return LineEventIndex(view_.lines[static_cast<size_t>(selectedLine)].itemData);
}

ManagerUpdate CMacroManagerModel::ContextCommand(unsigned id, int selectedLine) {
    ManagerUpdate u;
    if (Recording()) {
        return u;
    }
    if (shownIndex_ < 0) {
        u.openNestedManager = true;
        return u;
    }
    const int event = SelectedEvent(selectedLine); // h - 1
    // The index must also lie within the buffer's count before it counts as a selection.
    const bool selected = event >= 0 && event < buffer_.count;
    const bool delayLine = selected && IsDelayLine(view_.lines[static_cast<size_t>(selectedLine)].itemData);
    MouseCommand mouse{};
    switch (id) {
    case kCmdRecordBefore:
        // Record before inserts at the selected event's index and Record after at the next one.
        StartRecording(selected ? event : -1, &u);
        return u;
    case kCmdRecordAfter:
        StartRecording(selected ? event + 1 : -1, &u);
        return u;
    case kCmdInsertDelay:
        // The 1 ms delay goes on the event before the selection, so it appears as a delay line
        // just above it. This needs an earlier event with no delay yet. For example, selecting
        // event 3 sets event 2's delay, and lastInserted puts the caret on that new line.
        if (selected && !delayLine && event >= 1 && buffer_.events[event - 1].DelayMs == 0) {
            buffer_.events[event - 1].DelayMs = 1;
            buffer_.lastInserted = event - 1;
            caretTarget_ = selectedLine - 1;
            Refill();
            CopyBufferIntoEntry();
            u.eventList = true;
        }
        return u;
    case kCmdEditDelay:
        if (delayLine) {
            // The target is remembered by macro and event index, not by line, so DelayAccepted
            // still finds it after the list changes.
            delayEdit_ = {shownIndex_, event};
            u.delayEditorLine = selectedLine;
        }
        return u;
    case kCmdDeleteLine:
        if (!selected) {
            return u;
        }
        // Deleting a delay line only clears that event's delay. Deleting an event line removes the
        // event together with its delay.
        if (delayLine) {
            buffer_.events[event].DelayMs = 0;
        } else {
            RemoveEvent(buffer_, event);
        }
        // Event indices after it have moved.
        delayEdit_ = {};
        // The caret goes to the last line of the event that took the removed one's place. If the
        // removed event was the last one, nothing matches lastInserted, and caretTarget_ is pulled
        // back to the last line.
        buffer_.lastInserted = event;
        caretTarget_ = selectedLine;
        CopyBufferIntoEntry();
        Refill();
        u.eventList = true;
        return u;
    default:
        if (DecodeMouseCommand(id, &mouse)) {
            // A mouse event goes before the selected event, or gets -1 without a selection.
            return InsertMouse(mouse, selected ? event : -1);
        }
        return u;
    }
}

ManagerUpdate CMacroManagerModel::InsertMouse(const MouseCommand& command, int beforeEvent) {
    ManagerUpdate u;
    // A click needs two free slots, so with one free slot a click is refused while a press or a
    // release still fits.
    const int needed = command.kind == MouseInsert::Click ? 2 : 1;
    if (buffer_.count + needed > kMaxMacroEvents) {
        return u;
    }
    buffer_.insertionPosition = beforeEvent;
    MacroEvent e{command.usage, kActionPress, 0};
    // Release inserts only the release event, Press only the press event, and Click inserts both.
    // Every inserted event has a delay of 0.
    if (command.kind != MouseInsert::Release) {
        InsertEvent(buffer_, e);
    }
    if (command.kind != MouseInsert::Press) {
        e.Action = kActionRelease;
        InsertEvent(buffer_, e);
    }
    delayEdit_ = {};
    Refill();
    CopyBufferIntoEntry();
    u.eventList = true;
    return u;
}

ManagerUpdate CMacroManagerModel::DelayAccepted(const std::wstring& text) {
    ManagerUpdate u;
    u.eventList = true;
    // The target is cleared before use, so a second accept without a new edit does nothing.
    const DelayEditTarget target = delayEdit_;
    delayEdit_ = {};
    if (target.macro < 0 || !store_.Valid(target.macro)) {
        return u;
    }
    // The parsed value is narrowed to the 16-bit delay field.
    const auto value = static_cast<uint16_t>(DelayFieldValue(text).value);
    // For the shown macro, the edit goes through the buffer so that buffer and entry stay equal.
    // Any other macro is changed directly in the store.
    if (target.macro == shownIndex_) {
        if (target.event < buffer_.count) {
            buffer_.events[target.event].DelayMs = value;
            CopyBufferIntoEntry();
            Refill();
        }
        return u;
    }
    MacroEntry& e = store_.At(target.macro);
    if (target.event < e.EventCount) {
        e.Events[target.event].DelayMs = value;
    }
    return u;
}

ManagerUpdate CMacroManagerModel::DelayEditCancelled() {
    delayEdit_ = {};
    ManagerUpdate u;
    u.eventList = true;
    return u;
}

ManagerUpdate CMacroManagerModel::RepeatTextChanged(const std::wstring& text, bool finished) {
    ManagerUpdate u;
    FieldNumber n = RepeatFieldValue(text);
    // Every change writes the parsed value into the shown entry at once.
    repeatValue_ = n.value;
    if (store_.Valid(shownIndex_)) {
        store_.At(shownIndex_).RepeatCount = repeatValue_;
    }
    const bool blank = TrimName(text).empty();
    // The text is rewritten when parsing asks for it and either editing has finished or the field
    // is not blank. An emptied field therefore stays empty until focus leaves.
    u.repeatText = n.rewrite && (finished || !blank);
    return u;
}

ManagerUpdate CMacroManagerModel::ToggleRepeatSwitch() {
    repeatSwitch_ = !repeatSwitch_;
    // The entry receives repeatValue_ whichever way the switch now points.
    if (store_.Valid(shownIndex_)) {
        store_.At(shownIndex_).RepeatCount = repeatValue_;
    }
    ManagerUpdate u;
    u.repeatField = true;
    return u;
}

ManagerUpdate CMacroManagerModel::ToggleRecordDelays() {
    // This only flips the recorder's flag, so there is nothing to redraw.
    recorder_.recordDelays = !recorder_.recordDelays;
    return {};
}

ManagerUpdate CMacroManagerModel::AfterNestedManager() {
    if (Recording()) {
        // The recording is stopped and the delay target dropped, because the nested manager may
        // have moved any index. The shown macro is then rebuilt from the store.
        recorder_.Stop();
    }
    delayEdit_ = {};
    return ShowCurrentClamped();
}
