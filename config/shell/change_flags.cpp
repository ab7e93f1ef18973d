/*
 * Works out, sets or clears the change flags in a settings block's tail. ComputeChangeFlags zeroes
 * every flag it covers and then sets each one whose part of the working copy differs from the
 * saved copy; the other two functions write one value into fixed groups of flags. They are not the
 * same groups: only ClearChangeFlags touches ImportChanged, and only ComputeChangeFlags touches
 * HddKeyboardChanged.
 */
#include "config/shell/change_flags.h"

#include <cstring>

namespace {

// Compares raw bytes, so two values count as equal only when every byte of them matches; the
// result is 1 or 0.
template <typename T> int32_t Differs(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof a) != 0; }

// Only these seven lighting fields count; any other difference in the record leaves the lighting
// flag at 0.
int32_t LightDiffers(const ProfileRecord& a, const ProfileRecord& b) {
    return a.LtSwitch != b.LtSwitch || a.LtEffectType != b.LtEffectType || a.LtFlag != b.LtFlag ||
           a.LtColor != b.LtColor || a.LtControl != b.LtControl || a.LtSaving != b.LtSaving ||
           a.LtTimeout != b.LtTimeout;
}

// The element count comes from the array type, so each flag array is filled to its full declared
// length.
template <size_t N> void Fill(int32_t (&flags)[N], int32_t value) {
    for (int32_t& f : flags) {
        f = value;
    }
}

// MacroChanged holds one row of slot flags per profile; each row is filled in turn.
void FillMacro(ChangeFlags& tail, int32_t value) {
    for (auto& profile : tail.MacroChanged) {
        Fill(profile, value);
    }
}

} // namespace

void ComputeChangeFlags(SettingsBlock& working, const SettingsBlock& saved) {
    ChangeFlags& t = working.tail;
    // Everything is zeroed first, so any entry the loop below does not reach keeps 0 rather than
    // an old value.
    FillMacro(t, 0);
    Fill(t.LightChanged, 0);
    Fill(t.KeyMatrixChanged, 0);
    Fill(t.ModifyKeyChanged, 0);
    Fill(t.ReservedFlags, 0);
    Fill(t.AdvancedChanged, 0);
    t.HddKeyboardChanged = 0;
    for (int p = 0; p < kProfileCount; ++p) {
        const ProfileRecord& w = working.profiles[p];
        const ProfileRecord& s = saved.profiles[p];
        for (int i = 0; i < kMacroSlotCount; ++i) {
            t.MacroChanged[p][i] = Differs(w.MacroKeyInfo[i], s.MacroKeyInfo[i]);
        }
        t.LightChanged[p] = LightDiffers(w, s);
        t.KeyMatrixChanged[p] = Differs(w.standardkey, s.standardkey);
        t.ModifyKeyChanged[p] = Differs(w.ModifyKey, s.ModifyKey);
        t.AdvancedChanged[p] = w.PollingRate != s.PollingRate || w.iResponTime != s.iResponTime;
        // One flag covers all profiles: it becomes 1 if any profile's HDDKeyboard differs and is
        // never set back to 0 within the loop.
        if (w.HDDKeyboard != s.HDDKeyboard) {
            t.HddKeyboardChanged = 1;
        }
    }
    t.ProfileChanged = working.CurrentProfile != saved.CurrentProfile;
}

void SetAllChangeFlags(SettingsBlock& block) {
    ChangeFlags& t = block.tail;
    FillMacro(t, 1);
    Fill(t.LightChanged, 1);
    t.ProfileChanged = 1;
    Fill(t.KeyMatrixChanged, 1);
    Fill(t.ModifyKeyChanged, 1);
    Fill(t.ReservedFlags, 1);
    Fill(t.AdvancedChanged, 1);
}

// ImportChanged is cleared here even though SetAllChangeFlags never sets it.
void ClearChangeFlags(SettingsBlock& block) {
    ChangeFlags& t = block.tail;
    FillMacro(t, 0);
    Fill(t.LightChanged, 0);
    t.ProfileChanged = 0;
    Fill(t.KeyMatrixChanged, 0);
    Fill(t.ModifyKeyChanged, 0);
    Fill(t.ImportChanged, 0);
    Fill(t.ReservedFlags, 0);
    Fill(t.AdvancedChanged, 0);
}
