#include "settings/fuzz/fuzz_support.h"
#include "settings/ini_document.h"
#include "settings/settings_block.h"
#include "settings/text_utf16.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <unordered_set>

namespace {

// 64-bit hashes of the inputs; two different inputs with one hash are too rare to matter.
std::unordered_set<size_t>* g_seen = nullptr;
size_t g_calls = 0;

void PrintTally() {
    std::fprintf(stderr, "tally: inputs %zu\n", g_calls);
    std::fprintf(stderr, "tally: distinct inputs %zu\n", g_seen ? g_seen->size() : size_t{0});
}

} // namespace

void FuzzCheck(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void TallyInput(const uint8_t* data, size_t size) {
    if (!g_seen) {
        g_seen = new std::unordered_set<size_t>();
        std::atexit(PrintTally);
    }
    ++g_calls;
    g_seen->insert(
        std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data), size)));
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
    doc.SetString(u"Setting", u"Name", Utf16FromField(field, N));
    IniDocument back;
    back.ParseBytes(doc.SerializeBytes());
    SetFieldText(field, Utf16ToWide(back.GetString(u"Setting", u"Name", u"", 8192)));
}

} // namespace

void NamesAsSaved(ProfileRecord& record) {
    ThroughTheFile(record.ProFileName);
    ThroughTheFile(record.GameFile);
}
