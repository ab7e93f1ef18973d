/*
 * Reads and writes the "Macros" section of an IniDocument for the macro store file.
 * DecodeMacroStore first checks that "number" is a plain digit count, falls back to GetInt when it
 * is not, and caps the result. When asked, it then reads one zero-filled struct per index,
 * counting entries it could not read and entries it had to repair. EncodeMacroStore discards the
 * whole document before writing the count and the entries.
 */
#include "config/keys/macro_store_file.h"
#include "config/keys/macro_store.h"
#include "settings/settings_files.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char16_t kSection[] = u"Macros";
constexpr char16_t kNumber[] = u"number";

// Each ASCII character of std::to_string widens one to one into char16_t. For example, 12 becomes
// u"12", the key of entry 12.
std::u16string IndexKey(int i) {
    std::string digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
}

// "number" as written by "%d": digits only. Anything else is read the way the
// platform reads integers but counts as damage.
bool IsPlainCount(std::u16string_view raw, int64_t* value) {
    // Eighteen digits stay below the int64_t limit of about 9.22e18, so n * 10 cannot overflow. An
    // empty value, a sign or a space (for example " 7" or "+5") is not plain.
    if (raw.empty() || raw.size() > 18) {
        return false;
    }
    int64_t n = 0;
    for (char16_t c : raw) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        n = n * 10 + (c - u'0');
    }
    *value = n;
    return true;
}

} // namespace

std::wstring MacroStorePath() { return SettingsFolder() + L"sequence.dat"; }

std::wstring MacroStoreBackupPath() { return SettingsFolder() + L"sequence.dat.bak"; }

bool MakeEntrySafe(MacroEntry& entry) {
    bool changed = false;
    // Clamps a count outside 0..kMaxMacroEvents to the nearest end. For example, 70 becomes 50 and
    // -3 becomes 0.
    if (entry.EventCount < 0 || entry.EventCount > kMaxMacroEvents) {
        entry.EventCount = std::clamp<int32_t>(entry.EventCount, 0, kMaxMacroEvents);
        changed = true;
    }
    // Searches the whole name field for a zero character. Only when there is none is the last
    // character overwritten, so a name that is already terminated is left unchanged.
    if (std::find(std::begin(entry.MacroName), std::end(entry.MacroName), 0) == std::end(entry.MacroName)) {
        entry.MacroName[kMacroEntryNameChars - 1] = 0;
        changed = true;
    }
    return changed;
}

DecodedMacroStore DecodeMacroStore(const IniDocument& doc, bool readEntries) {
    DecodedMacroStore out;
    std::u16string_view raw;
    if (doc.RawValue(kSection, kNumber, &raw)) {
        int64_t number = 0;
        bool plain = IsPlainCount(raw, &number);
        // A value that is not plain is read the platform's way, with -1 as the default when it
        // cannot be read.
        if (!plain) {
            number = doc.GetInt(kSection, kNumber, -1);
        }
        // "1000" gives oddNumber true and number 948. "0" is plain, so it is not odd, but it still
        // reads no entries.
        out.oddNumber = !plain || number > kMacroStoreCapacity;
        // The lower bound -1 folds every negative value into the "missing" value. For example,
        // "-5" read by GetInt becomes -1.
        out.number = static_cast<int>(std::clamp<int64_t>(number, -1, kMacroStoreCapacity));
    }
    if (!readEntries || out.number < 1) {
        return out;
    }
    // Sizing first gives every announced index its own slot, so an unread entry still keeps its
    // position and the indexes after it do not shift.
    out.entries.resize(static_cast<size_t>(out.number));
    for (int i = 0; i < out.number; ++i) {
        MacroEntry& entry = out.entries[static_cast<size_t>(i)];
        // Zero-filling first means that a failed GetStruct leaves an all-zero entry in place.
        std::memset(&entry, 0, sizeof entry);
        if (!doc.GetStruct(kSection, IndexKey(i), &entry, sizeof entry)) {
            ++out.unreadEntries;
            continue;
        }
        if (MakeEntrySafe(entry)) {
            ++out.repairedEntries;
        }
    }
    return out;
}

// Replacing the whole document drops keys left over from a longer store. Without this, saving 3
// entries over a file of 5 would leave keys "3" and "4" behind.
void EncodeMacroStore(const std::vector<MacroEntry>& entries, IniDocument* doc) {
    *doc = IniDocument();
    doc->SetInt(kSection, kNumber, static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        doc->SetStruct(kSection, IndexKey(static_cast<int>(i)), &entries[i], sizeof(MacroEntry));
    }
}
