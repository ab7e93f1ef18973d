#include "settings/fuzz/fuzz_support.h"
#include "settings/ini_document.h"
#include "settings/settings_block.h"
#include "settings/text_utf16.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

// 64-bit hashes of the inputs (two different inputs with one hash are too rare to
// matter), in an open-addressing table allocated once before the fuzzing starts:
// libFuzzer runs an input a second time, and counts that run, whenever it allocated
// more than it freed, so the tally itself must not allocate per input. 2^26 slots
// (512 MiB of address space, touched only as it fills) hold the fastest target's
// four minutes; three quarters full, it stops counting and says so.
constexpr size_t kSlots = size_t{1} << 26;
constexpr size_t kMostDistinct = kSlots / 4 * 3;

void PrintTally();

// Made before main, so before libFuzzer watches allocations.
struct Tally {
    Tally() : slots(static_cast<uint64_t*>(std::calloc(kSlots, sizeof(uint64_t)))) {
        std::atexit(PrintTally);
    }
    uint64_t* slots; // 0 marks a free slot
    size_t distinct = 0;
    size_t calls = 0;
    bool full = false;
};
Tally g_tally;

void PrintTally() {
    std::fprintf(stderr, "tally: inputs %zu\n", g_tally.calls);
    if (!g_tally.slots) {
        std::fprintf(stderr, "tally: distinct inputs ? (no memory for the table)\n");
        return;
    }
    std::fprintf(stderr, "tally: distinct inputs %s%zu\n", g_tally.full ? ">=" : "", g_tally.distinct);
    if (g_tally.full) {
        std::fprintf(stderr,
                     "tally: the table of distinct inputs filled up; later new inputs were not counted\n");
    }
}

void Remember(uint64_t hash) {
    if (hash == 0) {
        hash = 1;
    }
    for (size_t i = hash & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
        if (g_tally.slots[i] == hash) {
            return;
        }
        if (g_tally.slots[i] == 0) {
            if (g_tally.distinct == kMostDistinct) {
                g_tally.full = true;
                return;
            }
            g_tally.slots[i] = hash;
            ++g_tally.distinct;
            return;
        }
    }
}

} // namespace

void FuzzCheck(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void TallyInput(const uint8_t* data, size_t size) {
    ++g_tally.calls;
    if (g_tally.slots) {
        Remember(std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data), size)));
    }
}

namespace {

std::u16string Utf16FromField(const StoredChar* field, size_t capacity) {
    size_t n = 0;
    while (n < capacity && field[n] != 0) {
        ++n;
    }
    return std::u16string(field, n);
}

template <size_t N> void ThroughTheFile(StoredChar (&field)[N]) {
    IniDocument doc;
    doc.SetText(u"Setting", u"Name", Utf16FromField(field, N));
    IniDocument back;
    back.ParseBytes(doc.SerializeBytes());
    SetFieldText(field, Utf16ToWide(back.GetString(u"Setting", u"Name", u"", 8192)));
}

} // namespace

void NamesAsSaved(ProfileRecord& record) {
    ThroughTheFile(record.ProFileName);
    ThroughTheFile(record.GameFile);
}
