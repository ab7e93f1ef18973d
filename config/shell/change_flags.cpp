#include "config/shell/change_flags.h"

#include <cstring>

namespace {

template <typename T> bool Differs(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) != 0; }

bool LightDiffers(const ProfileRecord& a, const ProfileRecord& b) {
    return a.LtSwitch != b.LtSwitch || a.LtEffectType != b.LtEffectType || a.LtFlag != b.LtFlag ||
           a.LtColor != b.LtColor || a.LtControl != b.LtControl || a.LtSaving != b.LtSaving ||
           a.LtTimeout != b.LtTimeout;
}

template <typename T, size_t N> void Fill(T (&flags)[N], int32_t value) {
    for (T& f : flags)
        f = value;
}

void SetFlags(ChangeFlags& t, int32_t value) {
    for (auto& profile : t.MacroChanged)
        Fill(profile, value);
    Fill(t.LightChanged, value);
    t.ProfileChanged = value;
    Fill(t.KeyMatrixChanged, value);
    Fill(t.ModifyKeyChanged, value);
    Fill(t.ReservedFlags, value);
    Fill(t.AdvancedChanged, value);
}

} // namespace

void ComputeChangeFlags(SettingsBlock& working, const SettingsBlock& saved) {
    ChangeFlags& t = working.tail;
    // The flag arrays have a fifth element that no profile uses: it is written as 0.
    SetFlags(t, 0);
    int32_t hdd = 0;
    for (int p = 0; p < kProfileCount; ++p) {
        const ProfileRecord& w = working.profiles[p];
        const ProfileRecord& s = saved.profiles[p];
        for (int i = 0; i < kMacroSlotCount; ++i)
            t.MacroChanged[p][i] = Differs(w.MacroKeyInfo[i], s.MacroKeyInfo[i]) ? 1 : 0;
        t.LightChanged[p] = LightDiffers(w, s) ? 1 : 0;
        t.KeyMatrixChanged[p] = Differs(w.standardkey, s.standardkey) ? 1 : 0;
        t.ModifyKeyChanged[p] = Differs(w.ModifyKey, s.ModifyKey) ? 1 : 0;
        t.AdvancedChanged[p] = w.PollingRate != s.PollingRate || w.iResponTime != s.iResponTime ? 1 : 0;
        if (w.HDDKeyboard != s.HDDKeyboard)
            hdd = 1;
    }
    t.HddKeyboardChanged = hdd;
    t.ProfileChanged = working.CurrentProfile != saved.CurrentProfile ? 1 : 0;
}

void SetAllChangeFlags(SettingsBlock& block) { SetFlags(block.tail, 1); }

void ClearChangeFlags(SettingsBlock& block) {
    SetFlags(block.tail, 0);
    Fill(block.tail.ImportChanged, 0);
}
