// The macro panel's captions, menu and assignments into the working copy.
#include "config/keys/macro_panel_model.h"
#include "config/keys/macro_name.h"
#include "config/keys/tests/macro_test_support.h"
#include "settings/factory_defaults.h"
#include "settings/testing/sample_block.h"

#include <gtest/gtest.h>

namespace {

// Stands in for key naming: type and name of the slot it was handed.
std::wstring FakeSlotName(const MacroKeyInfo& slot) {
    return std::to_wstring(slot.AssignType) + L":" + SlotMacroName(slot) + L":" +
           std::to_wstring(slot.KeyCode);
}

class MacroPanel : public ::testing::Test {
protected:
    MacroPanel() : working(MakeZeroBlock()), panel(*working, store, FakeSlotName) {
        ResetAllProfiles(*working);
        working->CurrentProfile = 2;
    }
    MacroKeyInfo& Slot(int i) { return working->profiles[2].MacroKeyInfo[i]; }
    int Flag(int i) const { return working->tail.MacroChanged[2][i]; }

    CMacroStore store;
    std::unique_ptr<SettingsBlock> working;
    CMacroPanelModel panel;
};

TEST_F(MacroPanel, CaptionsComeFromTheCurrentProfile) {
    EXPECT_EQ(panel.Captions(),
              (std::vector<std::wstring>{L"2::30", L"2::31", L"2::32", L"2::33", L"2::34", L"2::35"}));
    working->CurrentProfile = -1;
    working->profiles[0].MacroKeyInfo[4] = MacroSlot(L"Zero's", 1, {});
    EXPECT_EQ(panel.Captions()[4], L"3:Zero's:0") << "-1 is profile 0";
    std::fill(std::begin(working->profiles[0].MacroKeyInfo[4].MacroName),
              std::end(working->profiles[0].MacroKeyInfo[4].MacroName), u'X');
    EXPECT_EQ(panel.Captions()[4], L"3:" + std::wstring(19, L'X') + L":0")
        << "an unterminated name from a file";
}

TEST_F(MacroPanel, MenuWithAnEmptyStore) {
    std::vector<MacroMenuItem> menu = panel.OpenMenu(0);
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].kind, MacroMenuItem::Kind::Submenu);
    EXPECT_EQ(menu[0].textId, 501);
    ASSERT_EQ(menu[0].children.size(), 1u) << "no separator without macros";
    EXPECT_EQ(menu[0].children[0].id, 1099u);
    EXPECT_EQ(menu[0].children[0].textId, 502);
    EXPECT_EQ(menu[1].kind, MacroMenuItem::Kind::Separator);
    EXPECT_EQ(menu[2].id, 1001u);
    EXPECT_EQ(menu[2].textId, 523);
    EXPECT_EQ(menu[3].id, 1040u);
    EXPECT_EQ(menu[3].textId, 525);
    EXPECT_TRUE(panel.OpenMenu(6).empty());
}

TEST_F(MacroPanel, MenuListsTheStoreAndMarksTheSlotsMacro) {
    store.Append(EntryWithEvents(L"  Fire ", 2));
    store.Append(EntryWithEvents(L"Ice", 2));
    store.Append(EntryWithEvents(L"ice", 2));
    store.Append(EntryWithEvents(L"A name longer than nineteen", 2));
    Slot(1) = MacroSlot(L"ICE", 1, {});
    Slot(2) = MacroSlot(L"A name longer than ", 1, {});
    Slot(3) = MacroSlot(L"Ice", 1, {});
    Slot(3).AssignType = kAssignKey;

    struct Case {
        int slot;
        std::vector<bool> marks;
    } cases[] = {{0, {false, false, false, false}},
                 {1, {false, true, true, false}},
                 {2, {false, false, false, true}},
                 {3, {false, false, false, false}}};
    for (const Case& c : cases) {
        std::vector<MacroMenuItem> macros = panel.OpenMenu(c.slot)[0].children;
        ASSERT_EQ(macros.size(), 6u);
        EXPECT_EQ(macros[1].kind, MacroMenuItem::Kind::Separator);
        for (int k = 0; k < 4; ++k) {
            const MacroMenuItem& item = macros[static_cast<size_t>(k) + 2];
            EXPECT_EQ(item.id, 1100u + static_cast<unsigned>(k));
            EXPECT_EQ(item.textId, 0);
            EXPECT_EQ(item.marked, c.marks[static_cast<size_t>(k)]) << "slot " << c.slot << " macro " << k;
        }
        EXPECT_EQ(macros[2].text, L"Fire");
        EXPECT_EQ(panel.SelectedSlot(), c.slot);
        EXPECT_EQ(std::memcmp(&LastOpenedMacroSlot(), &Slot(c.slot), sizeof(MacroKeyInfo)), 0);
    }
}

TEST_F(MacroPanel, EveryMacroOfAFullStoreHasAnIdBelowTheReservedOnes) {
    for (int i = 0; i < kMacroStoreCapacity; ++i) {
        store.Append(EntryWithEvents(L"m" + std::to_wstring(i), 1));
    }
    std::vector<MacroMenuItem> macros = panel.Menu(0)[0].children;
    ASSERT_EQ(macros.size(), static_cast<size_t>(kMacroStoreCapacity) + 2);
    EXPECT_EQ(macros.back().id, kMenuSeparatorId - 1);
    panel.OpenMenu(0);
    EXPECT_EQ(panel.Command(macros.back().id), PanelCommandResult::Assigned);
    EXPECT_EQ(Slot(0).MacroIndex, kMacroStoreCapacity - 1);
}

TEST_F(MacroPanel, AssignmentsWrittenIntoTheSlot) {
    MacroEntry fire = MakeEntry(L"Fire", 7, {{4, 1, 100}, {4, 2, 0}});
    fire.Events[2] = {9, 9, 9}; // stale, past the count: copied all the same
    store.Append(fire);
    store.Append(MakeEntry(L"Never shown", 0, {{5, 1, 0}}));
    store.Append(MakeEntry(L"From a file", 256, {{6, 1, 0}}));
    store.Append(MakeEntry(L"A name longer than nineteen", 1, {}));

    struct Case {
        const char* what;
        int slot;
        unsigned id;
        uint8_t type, mods, code;
        uint16_t key;
        std::wstring name;
        int events, repeat, index;
    } cases[] = {
        {"macro", 3, 1100, 3, 0, 3, 0, L"Fire", 2, 7, 0},
        {"same macro again", 3, 1100, 3, 0, 3, 0, L"Fire", 2, 7, 0},
        {"repeat 0 becomes 1", 0, 1101, 3, 0, 3, 0, L"Never shown", 1, 1, 1},
        {"repeat 256 becomes 255", 1, 1102, 3, 0, 3, 0, L"From a file", 1, 255, 2},
        {"long name", 2, 1103, 3, 0, 3, 0, L"A name longer than ", 0, 1, 3},
        {"restore default keeps repeat and index", 3, 1001, 2, 1, 48, 0x21, L"", 0, 7, 0},
        {"no function", 1, 1040, 1, 0, 1, 0, L"", 0, 255, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        working->tail.MacroChanged[2][c.slot] = 0;
        MacroKeyInfo before = Slot(c.slot);
        panel.OpenMenu(c.slot);
        ASSERT_EQ(panel.Command(c.id), PanelCommandResult::Assigned);
        const MacroKeyInfo& s = Slot(c.slot);
        EXPECT_EQ(s.AssignType, c.type);
        EXPECT_EQ(s.ModifierBits, c.mods);
        EXPECT_EQ(s.CommandCode, c.code);
        EXPECT_EQ(s.KeyCode, c.key);
        EXPECT_EQ(SlotMacroName(s), c.name);
        EXPECT_EQ(s.EventCount, c.events);
        EXPECT_EQ(s.RepeatCount, c.repeat);
        EXPECT_EQ(s.MacroIndex, c.index);
        EXPECT_EQ(s.SlotIndex, before.SlotIndex);
        EXPECT_EQ(std::memcmp(s.LaunchPath, before.LaunchPath, sizeof s.LaunchPath), 0);
        MacroKeyInfo zeroName{};
        SetFieldText(zeroName.MacroName, c.name);
        EXPECT_EQ(std::memcmp(s.MacroName, zeroName.MacroName, sizeof s.MacroName), 0)
            << "the rest of the name zeroed";
        EXPECT_EQ(Flag(c.slot), 1);
    }
    EXPECT_EQ(Slot(3).Events[0], (MacroEvent{0, 0, 0})) << "restore default zeroes the events";
    panel.OpenMenu(3);
    panel.Command(1100);
    EXPECT_EQ(Slot(3).Events[2], (MacroEvent{9, 9, 9}));
    EXPECT_EQ(Slot(3).Events[0], (MacroEvent{4, 1, 100}));
}

TEST_F(MacroPanel, OtherCommandsChangeNoSlot) {
    store.Append(EntryWithEvents(L"m", 1));
    panel.OpenMenu(5);
    const MacroKeyInfo before = Slot(5);
    for (unsigned id : {1099u, 1101u, 1000u, 1002u, 4001u, 0u}) {
        PanelCommandResult r = panel.Command(id);
        EXPECT_EQ(r, id == 1099 ? PanelCommandResult::OpenManager : PanelCommandResult::Ignored) << id;
    }
    EXPECT_EQ(std::memcmp(&Slot(5), &before, sizeof before), 0);
    EXPECT_EQ(Flag(5), 0);
}

} // namespace
