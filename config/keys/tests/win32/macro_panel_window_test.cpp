// The macro panel's window under Wine: its six captions show the working copy,
// a menu command assigns and shows the new caption at once, and the macro
// manager opened from the menu ends with the store as its file holds it.
#include "base/window_messages.h"
#include "config/keys/macro_name.h"
#include "config/keys/macro_store.h"
#include "config/keys/tests/macro_test_support.h"
#include "config/keys/win32/dlg_macro_ctrl_panel.h"
#include "config/shell/palvex_state.h"
#include "config/skin/tests/win32/test_windows.h"
#include "settings/factory_defaults.h"
#include "settings/settings_files.h"
#include "settings/testing/temp_settings_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct PanelFixture {
    TempSettingsFolder folder;
    RecordingParent root;
    CDlgMacroCtrlPanel panel{nullptr};
    PanelFixture() {
        EXPECT_TRUE(folder.Files().CreateFolder(SettingsFolder()));
        TheMacroStore().Clear();
        SettingsBlock& working = WorkingCopy();
        std::memset(&working, 0, sizeof working);
        ResetAllProfiles(working);
        working.CurrentProfile = 1;
        EXPECT_TRUE(panel.Create(root.Handle(), RECT{0, 0, 785, 267}));
        ShowWindow(panel.Handle(), SW_SHOW);
        panel.Refresh();
    }
    ~PanelFixture() { TheMacroStore().Clear(); }
    std::wstring Caption(int slot) {
        wchar_t text[64] = {};
        GetWindowTextW(panel.KeyButton(slot), text, 64);
        return text;
    }
    void Command(unsigned id) { SendMessageW(panel.Handle(), WM_COMMAND, id, 0); }
};

TEST(MacroPanelWindow, CaptionsShowTheEditedProfileAndFollowAnAssignment) {
    PanelFixture f;
    for (int slot = 0; slot < kMacroKeyCount; ++slot)
        EXPECT_EQ(f.Caption(slot), L"Ctrl+" + std::to_wstring(slot + 1)) << slot;

    TheMacroStore().Append(MakeEntry(L" combo ", 3, {{4, kActionPress, 20}, {4, kActionRelease, 0}}));
    f.Command(kCmdFirstMacro); // slot 0: the selected slot before any menu
    const MacroKeyInfo& slot = WorkingCopy().profiles[1].MacroKeyInfo[0];
    EXPECT_EQ(slot.AssignType, kAssignMacro);
    EXPECT_EQ(slot.EventCount, 2);
    EXPECT_EQ(WorkingCopy().tail.MacroChanged[1][0], 1);
    EXPECT_EQ(f.Caption(0), L" combo ");
    EXPECT_EQ(WorkingCopy().profiles[0].MacroKeyInfo[0].AssignType, SlotDefaults[0].AssignType);

    f.Command(kCmdRestoreDefault);
    EXPECT_EQ(f.Caption(0), L"Ctrl+1");
    // A command for a macro that is not in the store changes nothing.
    f.Command(kCmdFirstMacro + 5);
    EXPECT_EQ(f.Caption(0), L"Ctrl+1");
}

// The manager ended any other way than OK brings back the store its file holds.
TEST(MacroPanelWindow, TheManagerFromTheMenuEndsWithTheFilesStoreWhenCancelled) {
    PanelFixture f;
    TheMacroStore().Append(EntryWithEvents(L"saved", 2));
    ASSERT_EQ(SaveMacroStore(), 1);
    TheMacroStore().Append(EntryWithEvents(L"not saved", 2));
    // Closes the manager as soon as it shows.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        if (HWND manager = FindOwnWindow(kMacroWindowTitle))
            PostMessageW(manager, WM_CLOSE, 0, 0);
    });
    f.Command(kCmdMacroManager);
    KillTimer(nullptr, timer);
    ASSERT_EQ(TheMacroStore().Count(), 1);
    EXPECT_EQ(EntryName(TheMacroStore().At(0)), L"saved");
}

} // namespace
