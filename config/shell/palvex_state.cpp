/*
 * Keeps the program's two settings blocks in file-scope storage and hands out references to them.
 * The edited profile is read from the working copy's CurrentProfile through ActiveProfileIndex.
 */
#include "config/shell/palvex_state.h"

namespace {

// 107,576 bytes each: static storage, not the stack.
SettingsBlock g_working{};
SettingsBlock g_saved{};

} // namespace

SettingsBlock& WorkingCopy() { return g_working; }
SettingsBlock& SavedCopy() { return g_saved; }

int EditedProfile() { return ActiveProfileIndex(g_working.CurrentProfile); }

ProfileRecord& EditedProfileRecord() { return g_working.profiles[EditedProfile()]; }

std::vector<std::wstring>& KeyNameTexts() {
    // A function-local static, created empty on the first call and shared by every later caller.
    static std::vector<std::wstring> texts;
    return texts;
}
