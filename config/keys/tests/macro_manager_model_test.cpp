// The macro manager's decisions, driven as the dialog drives them.
#include "config/keys/macro_manager_model.h"
#include "config/keys/macro_name.h"
#include "config/keys/tests/macro_test_support.h"
#include "settings/testing/sample_block.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Gives predictable line texts. The mouse usages get fixed names, indexed by usage minus
// kMouseUsageFirst, and every other usage becomes "K" plus two hex digits: 0x04 becomes "K04", and
// "KFF" plus its terminator fits in 8.
std::wstring FakeUsageName(uint8_t usage) {
    static const wchar_t* const kMouse[] = {L"L-Button", L"R-Button", L"M-Button", L"Button 4", L"Button 5"};
    if (IsMouseUsage(usage)) {
        return kMouse[usage - kMouseUsageFirst];
    }
    wchar_t text[8];
    std::swprintf(text, 8, L"K%02X", usage);
    return text;
}

std::vector<std::wstring> LineTexts(const CMacroManagerModel& m) {
    std::vector<std::wstring> texts;
    for (const EventLine& l : m.EventList().lines) {
        texts.push_back(l.text);
    }
    return texts;
}

// The codes of letters A and B, which a letter keeps through the hook. Recorded, B becomes usage
// 0x05.
constexpr uint32_t kVkA = 0x41, kVkB = 0x42;

class MacroManager : public ::testing::Test {
protected:
    // store and working are declared before model, so they are built first. model holds references
    // to both and reads working's profiles.
    MacroManager() : working(MakeZeroBlock()), model(store, *working, FakeUsageName) {}

    // An ASSERT in this helper ends only the helper, not the calling test.
    void Add(const MacroEntry& e) { ASSERT_TRUE(store.Append(e)); }
    MacroEntry& Entry(int i) { return store.At(i); }
    // The line of the event list showing the given text.
    int Line(const std::wstring& text) {
        auto texts = LineTexts(model);
        auto it = std::find(texts.begin(), texts.end(), text);
        return it == texts.end() ? -1 : static_cast<int>(it - texts.begin());
    }

    CMacroStore store;
    std::unique_ptr<SettingsBlock> working;
    CMacroManagerModel model;
};

TEST_F(MacroManager, EmptyStoreShowsNothing) {
    // On an empty store, Init asks for every part of the dialog to be redrawn and selects nothing.
    ManagerUpdate u = model.Init(MacroKeyInfo{});
    EXPECT_TRUE(u.macroList && u.eventList && u.repeatField);
    EXPECT_EQ(model.CurrentIndex(), -1);
    EXPECT_EQ(model.ShownIndex(), -1);
    EXPECT_TRUE(model.EventList().lines.empty());
    EXPECT_EQ(model.EventList().caretLine, -1);
    EXPECT_EQ(model.RepeatText(), L"1");
    EXPECT_FALSE(model.RepeatSwitch());
    EXPECT_FALSE(model.RecordButton().Any()) << "Record without a macro";
}

// Init is called again for each case and resets the selection every time. "fire" picks "Fire"
// (index 2) over the longer "Fireball". The slot's shorter "Long macro" matches "Long macro name".
// Unknown names and non-macro slots fall back to index 0.
TEST_F(MacroManager, PreselectsTheMacroOfTheLastOpenedSlot) {
    for (const wchar_t* n : {L"Alpha", L"Fireball", L"Fire", L"Long macro name"}) {
        Add(EntryWithEvents(n, 1));
    }
    struct Case {
        const char* what;
        MacroKeyInfo slot;
        int index;
    } cases[] = {
        {"no slot opened yet", MacroKeyInfo{}, 0},
        {"exact name beats a longer one", MacroSlot(L"fire", 1, {}), 2},
        {"a name cut to the slot's length", MacroSlot(L"Long macro", 1, {}), 3},
        {"unknown", MacroSlot(L"Ice", 1, {}), 0},
        {"not a macro",
         [] {
             MacroKeyInfo s = MacroSlot(L"Fire", 1, {});
             s.AssignType = kAssignKey;
             return s;
         }(),
         0},
        {"item 0 is searched last", MacroSlot(L"ALPHA", 1, {}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.Init(c.slot);
        EXPECT_EQ(model.CurrentIndex(), c.index);
        EXPECT_EQ(model.ShownIndex(), c.index);
    }
}

TEST_F(MacroManager, EventLinesShowEventsAndDelays) {
    // Events are {usage, kind, delay}. A delay line follows its event only when the delay is
    // non-zero, so 120 ms appears after the second event but not after the first.
    Add(MakeEntry(
        L"m", 1, {{0x04, 1, 0}, {0x04, 2, 120}, {0xF0, 1, 0}, {0xF0, 2, 0}, {0x05, 0, 65535}, {0xF4, 0, 0}}));
    model.Init(MacroKeyInfo{});
    const std::vector<EventLine>& lines = model.EventList().lines;
    // The high 16 bits of itemData hold the 1-based event number. The low half differs between
    // event, delay and mouse lines, as these expected values show.
    const std::vector<EventLine> expected = {
        {L"K04", (1u << 16) + 138},         {L"K04", (2u << 16) + 139},
        {L"120 ms", (2u << 16) + 140},      {L"L-Button Down", (3u << 16) + 143},
        {L"L-Button Up", (4u << 16) + 143}, {L"K05", (5u << 16) + 138},
        {L"65535 ms", (5u << 16) + 140},    {L"Button 5 Down", (6u << 16) + 143},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
        EXPECT_EQ(lines[i].itemData, expected[i].itemData) << i;
    }
    EXPECT_EQ(model.EventList().caretLine, 7);
}

TEST(MacroEventLines, CaretGoesToTheLastInsertedEventAndAhead) {
    struct Case {
        int events;
        int lastInserted;
        int caretTarget;
        int caretLine;
    } cases[] = {
        {10, 9, -1, 9}, {10, -1, -1, 9}, {10, -1, 20, 9}, {10, 2, -1, 2}, {10, 3, -1, 3},
        {10, 4, -1, 6}, {10, 6, -1, 8},  {10, 7, -1, 7},  {10, -1, 5, 7}, {1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        MacroEditBuffer b;
        for (int i = 0; i < c.events; ++i) {
            InsertEvent(b, {4, 1, 0});
        }
        b.lastInserted = c.lastInserted;
        EventListView v = BuildEventLines(b, c.caretTarget, FakeUsageName);
        EXPECT_EQ(v.caretLine, c.caretLine) << c.events << " " << c.lastInserted << " " << c.caretTarget;
    }
}

// Names are trimmed and compared without regard to case, against entries added earlier in the same
// loop as well. Blank input is refused. A 20-letter name is stored cut to its first 15 characters.
TEST_F(MacroManager, NewMacroNames) {
    Add(EntryWithEvents(L"Fire", 2));
    model.Init(MacroKeyInfo{});
    struct Case {
        std::wstring typed;
        NameOutcome outcome;
        std::wstring stored;
    } cases[] = {
        {L"fire", NameOutcome::Duplicate, L""},
        {L"  FIRE ", NameOutcome::Duplicate, L""},
        {L"   ", NameOutcome::Blank, L""},
        {L"  Ice storm ", NameOutcome::Added, L"Ice storm"},
        {L"ice STORM", NameOutcome::Duplicate, L""},
        {L"abcdefghijklmnopqrst", NameOutcome::Added, L"abcdefghijklmno"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8FromWide(c.typed));
        const int before = store.Count();
        NameOutcome outcome;
        // Passing the current Count as the index asks for a new macro rather than a rename.
        ManagerUpdate u = model.AcceptName(store.Count(), c.typed, &outcome);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_TRUE(u.macroList);
        if (c.outcome == NameOutcome::Added) {
            ASSERT_EQ(store.Count(), before + 1);
            EXPECT_EQ(EntryName(store.At(before)), c.stored);
            EXPECT_EQ(model.CurrentIndex(), before);
            EXPECT_EQ(model.ShownIndex(), before);
        } else {
            EXPECT_EQ(store.Count(), before);
            EXPECT_EQ(model.ShownIndex(), model.CurrentIndex());
        }
    }
    EXPECT_EQ(model.MacroNames(), (std::vector<std::wstring>{L"Fire", L"Ice storm", L"abcdefghijklmno"}));
}

TEST_F(MacroManager, NewStopsAtNinetyNine) {
    // Adds 98 macros directly. The one added through AcceptName below makes 99, which is
    // kMaxManagerMacros.
    for (int i = 0; i < kMaxManagerMacros - 1; ++i) {
        Add(EntryWithEvents(L"m" + std::to_wstring(i), 0));
    }
    model.Init(MacroKeyInfo{});
    EXPECT_TRUE(model.CanStartNewMacro());
    NameOutcome outcome;
    model.AcceptName(store.Count(), L"last", &outcome);
    EXPECT_EQ(outcome, NameOutcome::Added);
    EXPECT_FALSE(model.CanStartNewMacro());
    model.AcceptName(store.Count(), L"one too many", &outcome);
    EXPECT_EQ(outcome, NameOutcome::Full);
    EXPECT_EQ(store.Count(), kMaxManagerMacros);
}

TEST_F(MacroManager, NewMacroTakesRepeatOneAndTheSwitchFollowsTheStore) {
    model.Init(MacroKeyInfo{});
    // A new macro is stored with repeat 1.
    ManagerUpdate u = model.AcceptName(0, L"Jump");
    EXPECT_TRUE(u.repeatField);
    EXPECT_EQ(model.RepeatText(), L"1");
    EXPECT_FALSE(model.RepeatSwitch());
    EXPECT_EQ(store.At(0).RepeatCount, 1);
    model.AcceptName(1, L"Other");
    // With the same stored repeat 1, the switch is off right after New but on once an existing
    // macro is selected.
    model.SelectMacro(0);
    EXPECT_TRUE(model.RepeatSwitch());

    // 1000 is beyond the field's range. Selecting the macro shows 255 and also writes 255 back
    // into the store.
    store.At(1).RepeatCount = 1000; // from a file
    model.SelectMacro(1);
    EXPECT_EQ(model.RepeatText(), L"255");
    EXPECT_EQ(store.At(1).RepeatCount, 255);
}

TEST_F(MacroManager, RenameKeepsNamesUniqueAndAssignedMacrosAlone) {
    Add(EntryWithEvents(L"Fire", 2));
    Add(EntryWithEvents(L"Ice", 3));
    Add(EntryWithEvents(L"Held", 1));
    // Profile 3, slot 0 names "Held", so entry 2 counts as assigned.
    working->profiles[3].MacroKeyInfo[0] = MacroSlot(L"Held", 1, {});
    model.Init(MacroKeyInfo{});
    model.SelectMacro(1);
    NameOutcome outcome;
    model.AcceptName(1, L"fire", &outcome);
    EXPECT_EQ(outcome, NameOutcome::Duplicate);
    // Renaming to its own name in another case is allowed. The trimmed "ICE" is stored.
    model.AcceptName(1, L" ICE ", &outcome);
    EXPECT_EQ(outcome, NameOutcome::Renamed) << "its own name in another case";
    EXPECT_EQ(EntryName(store.At(1)), L"ICE");
    model.AcceptName(1, L"Frost", &outcome);
    EXPECT_EQ(outcome, NameOutcome::Renamed);
    EXPECT_EQ(model.MacroNames(), (std::vector<std::wstring>{L"Fire", L"Frost", L"Held"}));
    // The rename leaves the selected macro's three events untouched.
    EXPECT_EQ(model.Buffer().count, 3);
    // An assigned macro keeps its name, and the outcome reports it.
    model.AcceptName(2, L"Released", &outcome);
    EXPECT_EQ(outcome, NameOutcome::Assigned);
    EXPECT_EQ(EntryName(store.At(2)), L"Held");
}

TEST_F(MacroManager, AssignedMacrosAreDeletedOnlyWithTheKey) {
    Add(EntryWithEvents(L"One", 1));
    Add(EntryWithEvents(L"Held", 2));
    Add(EntryWithEvents(L"Three", 3));
    Add(EntryWithEvents(L"Stale name", 3));
    // Entry 1 is held by a macro slot. The "Stale name" slot has AssignType none, and "Three" sits
    // in slot 6, so neither holds its entry.
    working->profiles[3].MacroKeyInfo[0] = MacroSlot(L"Held", 1, {});
    working->profiles[1].MacroKeyInfo[2] = MacroSlot(L"Stale name", 1, {});
    working->profiles[1].MacroKeyInfo[2].AssignType = kAssignNone;
    working->profiles[2].MacroKeyInfo[6] = MacroSlot(L"Three", 1, {}); // not a macro key
    model.Init(MacroKeyInfo{});

    EXPECT_FALSE(model.CanDeleteWithButton(1));
    EXPECT_TRUE(model.CanDeleteWithKey(1));
    EXPECT_TRUE(model.CanDeleteWithButton(2));
    EXPECT_TRUE(model.CanDeleteWithButton(3));
    // An index past the store's end cannot be deleted.
    EXPECT_FALSE(model.CanDeleteWithButton(7));

    model.SelectMacro(3);
    // Deleting the last entry moves the selection to the new last one, index 2.
    model.DeleteMacro(3);
    EXPECT_EQ(model.CurrentIndex(), 2) << "past the end: the last";
    model.DeleteMacro(1);
    EXPECT_EQ(model.MacroNames(), (std::vector<std::wstring>{L"One", L"Three"}));
    EXPECT_EQ(model.CurrentIndex(), 1);
    EXPECT_EQ(EntryName(store.At(model.ShownIndex())), L"Three");
    model.DeleteMacro(0);
    // Emptying the store leaves both indices at -1.
    model.DeleteMacro(0);
    EXPECT_EQ(model.CurrentIndex(), -1);
    EXPECT_EQ(model.ShownIndex(), -1);
}

TEST_F(MacroManager, RecordingReplacesTheEventsAndStopsAtFifty) {
    Add(EntryWithEvents(L"m", 5));
    model.Init(MacroKeyInfo{});
    // Turns delay recording on. It is off in a fresh model.
    model.ToggleRecordDelays();
    ManagerUpdate u = model.RecordButton();
    EXPECT_TRUE(u.recordingStarted && u.eventList);
    EXPECT_TRUE(model.EventList().lines.empty());
    EXPECT_FALSE(model.CanStartNewMacro());
    EXPECT_FALSE(model.ContextMenuAllowed());
    EXPECT_EQ(store.At(0).EventCount, 5) << "the entry changes when the recording stops";
    // Notifications arrive 10 ms apart, starting after 5000.
    uint32_t t = 5000;
    // 24 press/release pairs of A make 48 events.
    for (int i = 0; i < 24; ++i) {
        model.KeyNotification(kVkA, 0, t += 10);
        model.KeyNotification(kVkA, kKeyFlagReleased, t += 10);
    }
    // B's press is event 49 and its release is event 50, so recording stops on its own at the
    // fiftieth event and hands the focus to the event list.
    EXPECT_TRUE(model.KeyNotification(kVkB, 0, t += 10).eventList);
    u = model.KeyNotification(kVkB, kKeyFlagReleased, t += 10);
    EXPECT_TRUE(u.recordingStopped && u.focusEventList && u.eventList);
    EXPECT_FALSE(model.Recording());
    EXPECT_EQ(store.At(0).EventCount, 50);
    // B's press carries the 10 ms up to its release. The last event keeps 0, even when a late
    // notification arrives 70000 ms later.
    EXPECT_EQ(store.At(0).Events[48].DelayMs, 10);
    EXPECT_FALSE(model.KeyNotification(kVkB, 0, t + 70000).Any()) << "still queued after the stop";
    EXPECT_EQ(store.At(0).Events[49].DelayMs, 0);
}

TEST_F(MacroManager, RecordButtonStopsAndDestroyWhileRecordingUnhooks) {
    Add(EntryWithEvents(L"m", 5));
    model.Init(MacroKeyInfo{});
    model.RecordButton();
    model.KeyNotification(kVkA, 0, 1);
    // Record toggles. The second press stops the recording, and the stored entry then holds just
    // the one recorded event.
    ManagerUpdate u = model.RecordButton();
    EXPECT_TRUE(u.recordingStopped);
    EXPECT_EQ(store.At(0).EventCount, 1);
    model.RecordButton();
    // A second recording that receives no key ends with 0 events, because recording replaces the
    // events.
    EXPECT_TRUE(model.StopRecording().recordingStopped) << "the dialog is destroyed while it records";
    EXPECT_FALSE(model.StopRecording().recordingStopped);
    EXPECT_EQ(store.At(0).EventCount, 0);
}

TEST_F(MacroManager, ContextMenuLayout) {
    std::vector<MacroMenuItem> menu = MacroManagerContextMenu();
    ASSERT_EQ(menu.size(), 6u);
    // The fourth item is a submenu, so its id is 0.
    const unsigned ids[] = {1001, 1002, 1003, 0, 1004, 1005};
    const int texts[] = {912, 913, 914, 917, 915, 916};
    for (size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].id, ids[i]) << i;
        EXPECT_EQ(menu[i].textId, texts[i]) << i;
    }
    ASSERT_EQ(menu[3].kind, MacroMenuItem::Kind::Submenu);
    ASSERT_EQ(menu[3].children.size(), 5u);
    for (int b = 0; b < 5; ++b) {
        const MacroMenuItem& button = menu[3].children[static_cast<size_t>(b)];
        EXPECT_EQ(button.textId, 918 + b);
        ASSERT_EQ(button.children.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const MacroMenuItem& item = button.children[static_cast<size_t>(k)];
            EXPECT_EQ(item.textId, 923 + k);
            // Ids run from 1020 + 3 * button + kind. For example, 1028 is button 2 with kind 2,
            // usage 242. Kind 0 is a press, 1 a release and 2 a click, as the insertion cases
            // below show.
            EXPECT_EQ(item.id, 1020u + 3u * static_cast<unsigned>(b) + static_cast<unsigned>(k));
            MouseCommand c{};
            ASSERT_TRUE(DecodeMouseCommand(item.id, &c));
            EXPECT_EQ(c.usage, 240 + b);
            EXPECT_EQ(static_cast<int>(c.kind), k);
        }
    }
    MouseCommand c{};
    // 1019 and 1035 lie just outside 1020..1034.
    EXPECT_FALSE(DecodeMouseCommand(1019, &c));
    EXPECT_FALSE(DecodeMouseCommand(1035, &c));
}

TEST_F(MacroManager, MouseButtonsAreInsertedBeforeTheSelectedEvent) {
    struct Case {
        const char* what;
        int events;
        unsigned command;
        int selectedEvent; // -1: no line selected
        std::vector<MacroEvent> inserted;
        // A click takes two events, so at 49 events only a press still fits. No selection appends
        // at the end. At 50 events nothing is inserted and the event list is not redrawn.
        int at;
    } cases[] = {
        {"left press, no selection", 3, 1020, -1, {{240, 1, 0}}, 3},
        {"right release before event 2", 3, 1024, 1, {{241, 2, 0}}, 1},
        {"middle click before the first", 3, 1028, 0, {{242, 1, 0}, {242, 2, 0}}, 0},
        {"button 5 click", 3, 1034, -1, {{244, 1, 0}, {244, 2, 0}}, 3},
        {"a click does not fit into 49", 49, 1022, -1, {}, 49},
        {"a press still fits", 49, 1029, -1, {{243, 1, 0}}, 49},
        {"nothing fits into 50", 50, 1020, -1, {}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.Clear();
        Add(EntryWithEvents(L"m", c.events));
        model.Init(MacroKeyInfo{});
        const std::vector<MacroEvent> before(store.At(0).Events, store.At(0).Events + c.events);
        // EntryWithEvents gives event i the usage 4 + i, so its line reads "K0" followed by 4 + i.
        int line = c.selectedEvent < 0 ? -1 : Line(FakeUsageName(static_cast<uint8_t>(4 + c.selectedEvent)));
        ManagerUpdate u = model.ContextCommand(c.command, line);
        EXPECT_EQ(u.eventList, !c.inserted.empty());
        const MacroEntry& e = store.At(0);
        ASSERT_EQ(e.EventCount, c.events + static_cast<int>(c.inserted.size()));
        std::vector<MacroEvent> expected = before;
        expected.insert(expected.begin() + c.at, c.inserted.begin(), c.inserted.end());
        EXPECT_EQ(std::vector<MacroEvent>(e.Events, e.Events + e.EventCount), expected);
    }
}

TEST_F(MacroManager, RecordBeforeAndAfterALine) {
    struct Case {
        unsigned command;
        int selectedEvent;
        // B is recorded as usage 0x05. "Before" with no selection appends at the end. "After"
        // event 0 puts it at index 1.
        std::vector<uint8_t> usages;
    } cases[] = {
        {kCmdRecordBefore, 0, {0x05, 0x04, 0x05, 0x06}},
        {kCmdRecordAfter, 2, {0x04, 0x05, 0x06, 0x05}},
        {kCmdRecordBefore, -1, {0x04, 0x05, 0x06, 0x05}},
        {kCmdRecordAfter, 0, {0x04, 0x05, 0x05, 0x06}},
    };
    for (const Case& c : cases) {
        store.Clear();
        Add(EntryWithEvents(L"m", 3));
        model.Init(MacroKeyInfo{});
        int line = c.selectedEvent < 0 ? -1 : Line(FakeUsageName(static_cast<uint8_t>(4 + c.selectedEvent)));
        ASSERT_TRUE(model.ContextCommand(c.command, line).recordingStarted);
        // Recording at a line inserts events and keeps the existing ones.
        EXPECT_EQ(store.At(0).EventCount, 3) << "nothing cleared";
        model.KeyNotification(kVkB, 0, 10);
        model.StopRecording();
        std::vector<uint8_t> usages;
        for (int i = 0; i < store.At(0).EventCount; ++i) {
            usages.push_back(store.At(0).Events[i].Usage);
        }
        EXPECT_EQ(usages, c.usages) << c.command << " " << c.selectedEvent;
    }
    store.Clear();
    Add(EntryWithEvents(L"full", 50));
    model.Init(MacroKeyInfo{});
    // At 50 events there is no room left, so no recording starts.
    EXPECT_FALSE(model.ContextCommand(kCmdRecordAfter, 0).recordingStarted)
        << "a full macro takes no recording";
}

TEST_F(MacroManager, DelaysAreInsertedEditedAndDeleted) {
    Add(MakeEntry(L"m", 1, {{0x04, 1, 0}, {0x05, 1, 0}, {0x06, 1, 40}, {0x07, 1, 0}}));
    model.Init(MacroKeyInfo{});
    // A delay is inserted on the previous event. Because of that, the first event refuses, and so
    // does K07, whose previous event K06 already carries 40 ms.
    EXPECT_FALSE(model.ContextCommand(kCmdInsertDelay, Line(L"K04")).Any()) << "not on the first event";
    EXPECT_FALSE(model.ContextCommand(kCmdInsertDelay, Line(L"K07")).Any()) << "a delay exists";
    EXPECT_FALSE(model.ContextCommand(kCmdInsertDelay, Line(L"40 ms")).Any()) << "not on a delay line";
    EXPECT_FALSE(model.ContextCommand(kCmdInsertDelay, -1).Any());
    // Inserting at K05 sets 1 ms on event 0, and a "1 ms" line appears between K04 and K05.
    ASSERT_TRUE(model.ContextCommand(kCmdInsertDelay, Line(L"K05")).eventList);
    EXPECT_EQ(LineTexts(model),
              (std::vector<std::wstring>{L"K04", L"1 ms", L"K05", L"K06", L"40 ms", L"K07"}));
    EXPECT_EQ(store.At(0).Events[0].DelayMs, 1);

    // The delay editor opens only on a delay line.
    EXPECT_EQ(model.ContextCommand(kCmdEditDelay, Line(L"K05")).delayEditorLine, -1)
        << "only on a delay line";
    EXPECT_EQ(model.ContextCommand(kCmdEditDelay, 1).delayEditorLine, 1);
    model.DelayAccepted(L"250");
    EXPECT_EQ(LineTexts(model),
              (std::vector<std::wstring>{L"K04", L"250 ms", L"K05", L"K06", L"40 ms", L"K07"}));
    EXPECT_EQ(store.At(0).Events[0].DelayMs, 250);

    struct Typed {
        std::wstring text;
        uint16_t delay;
    } typed[] = {{L"99999999999", 65535}, {L"0", 1}, {L"", 1}, {L"70000", 65535}, {L"12", 12}};
    for (const Typed& t : typed) {
        // The line after K06 is its delay line.
        model.ContextCommand(kCmdEditDelay, Line(L"K06") + 1);
        model.DelayAccepted(t.text);
        EXPECT_EQ(store.At(0).Events[2].DelayMs, t.delay) << Utf8FromWide(t.text);
    }

    // Deleting a delay line clears only that delay.
    model.ContextCommand(kCmdDeleteLine, Line(L"12 ms"));
    EXPECT_EQ(LineTexts(model), (std::vector<std::wstring>{L"K04", L"250 ms", L"K05", L"K06", L"K07"}));
    // Deleting an event line removes the event itself, leaving three events.
    model.ContextCommand(kCmdDeleteLine, Line(L"K05"));
    EXPECT_EQ(LineTexts(model), (std::vector<std::wstring>{L"K04", L"250 ms", L"K06", L"K07"}));
    EXPECT_EQ(store.At(0).EventCount, 3);
    EXPECT_FALSE(model.ContextCommand(kCmdDeleteLine, -1).Any());
}

TEST_F(MacroManager, DelayEditAppliesOnlyWhereItWasOpened) {
    Add(MakeEntry(L"first", 1, {{0x04, 1, 30}, {0x05, 1, 0}}));
    Add(MakeEntry(L"second", 1, {{0x06, 1, 70}, {0x07, 1, 0}}));
    model.Init(MacroKeyInfo{});
    ASSERT_EQ(model.ContextCommand(kCmdEditDelay, 1).delayEditorLine, 1);
    // A click into the macro list ends the edit after selecting another macro.
    model.SelectMacro(1);
    // Macro 1 is now shown, yet the value goes to macro 0, where the edit was opened.
    model.DelayAccepted(L"500");
    EXPECT_EQ(store.At(0).Events[0].DelayMs, 500);
    EXPECT_EQ(store.At(1).Events[0].DelayMs, 70);
    EXPECT_EQ(LineTexts(model), (std::vector<std::wstring>{L"K06", L"70 ms", L"K07"}));

    // A second acceptance without a new Edit changes nothing.
    model.DelayAccepted(L"9");
    EXPECT_EQ(store.At(1).Events[0].DelayMs, 70);

    // Deleting the event, or a macro, forgets the edit.
    model.ContextCommand(kCmdEditDelay, 1);
    // Deleting K06 together with its delay leaves K07 at index 0.
    model.ContextCommand(kCmdDeleteLine, 0);
    model.DelayAccepted(L"9");
    EXPECT_EQ(store.At(1).Events[0].Usage, 0x07);
    EXPECT_EQ(store.At(1).Events[0].DelayMs, 0);
    model.SelectMacro(0);
    model.ContextCommand(kCmdEditDelay, 1);
    // After the delete, index 0 holds the former second macro, whose K07 still has delay 0.
    model.DeleteMacro(0);
    model.DelayAccepted(L"9");
    EXPECT_EQ(store.At(0).Events[0].DelayMs, 0);

    // Escape in the editor: the value that arrives later belongs to nothing.
    model.ContextCommand(1020, -1);
    model.ContextCommand(kCmdInsertDelay, Line(L"L-Button Down"));
    ASSERT_EQ(model.ContextCommand(kCmdEditDelay, Line(L"1 ms")).delayEditorLine, 1);
    EXPECT_TRUE(model.DelayEditCancelled().eventList);
    model.DelayAccepted(L"9");
    EXPECT_EQ(store.At(0).Events[0].DelayMs, 1);
}

TEST_F(MacroManager, RepeatFieldAndSwitch) {
    Add(EntryWithEvents(L"m", 1));
    model.Init(MacroKeyInfo{});
    struct Case {
        std::wstring text;
        bool finished;
        int value;
        bool rewrite;
    } cases[] = {
        {L"12", false, 12, false},
        {L"0", false, 1, true},
        {L"abc", false, 1, true},
        {L"300", false, 255, true},
        {L"99999999999", false, 255, true},
        {L"", false, 1, false},
        {L"", true, 1, true},
        {L" 7", true, 7, false},
    };
    for (const Case& c : cases) {
        ManagerUpdate u = model.RepeatTextChanged(c.text, c.finished);
        EXPECT_EQ(model.RepeatValue(), c.value) << Utf8FromWide(c.text);
        EXPECT_EQ(u.repeatText, c.rewrite) << Utf8FromWide(c.text);
        EXPECT_EQ(store.At(0).RepeatCount, c.value);
    }
    EXPECT_TRUE(model.RepeatSwitch());
    model.ToggleRepeatSwitch();
    EXPECT_FALSE(model.RepeatSwitch());
    EXPECT_EQ(store.At(0).RepeatCount, 7) << "the switch is not stored";
    EXPECT_FALSE(model.RecordDelays());
    model.ToggleRecordDelays();
    EXPECT_TRUE(model.RecordDelays());
}

TEST_F(MacroManager, NestedManagerLeavesTheOuterOneConsistent) {
    model.Init(MacroKeyInfo{});
    // With no macro selected, every one of these commands asks for a nested manager instead.
    for (unsigned id : {1001u, 1002u, 1003u, 1004u, 1005u, 1020u, 1034u}) {
        EXPECT_TRUE(model.ContextCommand(id, -1).openNestedManager) << id;
    }
    {
        CMacroManagerModel nested(store, *working, FakeUsageName);
        nested.Init(MacroKeyInfo{});
        nested.AcceptName(0, L"Made inside");
        nested.AcceptName(1, L"Also inside");
        // In the nested manager the current macro is "Also inside", so the L-Button press goes
        // into macro 1.
        nested.ContextCommand(1020, -1);
    }
    // Rereads the store: every part is redrawn and macro 0 is shown.
    ManagerUpdate u = model.AfterNestedManager();
    EXPECT_TRUE(u.macroList && u.eventList && u.repeatField);
    EXPECT_EQ(model.MacroNames(), (std::vector<std::wstring>{L"Made inside", L"Also inside"}));
    EXPECT_EQ(model.ShownIndex(), 0);
    EXPECT_TRUE(LineTexts(model).empty());
    model.SelectMacro(1);
    EXPECT_EQ(LineTexts(model), std::vector<std::wstring>{L"L-Button Down"});

    // The outer manager showing the last macro; a nested one deleted macros.
    model.SelectMacro(1);
    // Entries removed behind the outer model's back leave no valid index, so it shows -1 and line
    // commands do nothing.
    store.Remove(1);
    store.Remove(0);
    model.AfterNestedManager();
    EXPECT_EQ(model.ShownIndex(), -1);
    EXPECT_FALSE(model.ContextCommand(kCmdDeleteLine, 0).eventList);
}

} // namespace
