// The INI codec over any bytes (settings files, skin files, the macro store): what is
// parsed, written and parsed again reads the same (once a "[]" header, which the
// platform drops, has been written away and the file has settled), and values written into a file
// read back as written, also after the file is written and parsed again.
#include "settings/fuzz/fuzz_support.h"
#include "settings/ini_document.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Names = std::vector<std::pair<std::u16string_view, std::u16string_view>>;

// Every read the programs make gives the same answer in both documents.
void CheckSameValues(const IniDocument& a, const IniDocument& b, const Names& names) {
    for (const auto& [section, key] : names) {
        std::u16string_view va, vb;
        bool ha = a.RawValue(section, key, &va);
        FuzzCheck(ha == b.RawValue(section, key, &vb) && (!ha || va == vb), "a value changed");
        for (size_t buffer : {size_t{1}, size_t{5}, size_t{8192}}) {
            FuzzCheck(a.GetString(section, key, u"fallback", buffer) ==
                          b.GetString(section, key, u"fallback", buffer),
                      "a string read changed");
        }
        FuzzCheck(a.GetInt(section, key, -7) == b.GetInt(section, key, -7), "an integer read changed");
        if (ha && va.size() >= 2 && va.size() % 2 == 0 && va.size() <= 70000) {
            std::vector<uint8_t> sa(va.size() / 2 - 1, 0x5A), sb(sa.size(), 0x5A);
            bool ga = a.GetStruct(section, key, sa.data(), sa.size());
            FuzzCheck(ga == b.GetStruct(section, key, sb.data(), sb.size()) && sa == sb,
                      "a struct read changed");
        }
    }
}

// Names a writer can use: the programs never write an empty key name, and a key
// name that starts with '[' would read back as a section header.
bool Writable(std::u16string_view section, std::u16string_view key) {
    return !section.empty() && !key.empty() && key[0] != u'[';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TallyInput(data, size);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    IniDocument first;
    first.ParseBytes(bytes);
    std::string written = first.SerializeBytes();
    IniDocument second;
    second.ParseBytes(written);
    if (first.HasUnnamedSection()) {
        // Where nameless lines before a "[]" header and under it meet once the header is
        // written away, the next read takes them as one, as the platform's functions do:
        // such a file settles at its second write.
        written = second.SerializeBytes();
        second.ParseBytes(written);
    }
    FuzzCheck(second.SerializeBytes() == written, "writing what was read back changed the file");
    const Names names = first.KeyNames();
    // Keys under a "[]" header move into the section before it when the file is
    // written (the platform's functions do the same): from then on they stay.
    CheckSameValues(first.HasUnnamedSection() ? second : first, second, names);

    // Writes into the file: strings taken from its other values, integers and
    // structs made from its bytes, under its own names and under new ones.
    size_t writes = 0;
    for (size_t i = 0; i < names.size() && writes < 16; ++i) {
        const auto& [section, key] = names[i];
        if (!Writable(section, key)) {
            continue;
        }
        ++writes;
        std::u16string_view other;
        if (!first.RawValue(names[(i + 1) % names.size()].first, names[(i + 1) % names.size()].second,
                            &other)) {
            other = u"";
        }
        second.SetString(section, key, other);
        // A carriage return inside a value (lines end at line feeds) is written as a
        // blank, so that no reader can take it for the end of the line.
        std::u16string expected(other);
        std::replace(expected.begin(), expected.end(), u'\r', u' ');
        std::u16string_view back;
        FuzzCheck(second.RawValue(section, key, &back) && back == expected, "a string did not read back");

        const std::u16string intKey = std::u16string(key) + u"#int";
        const int32_t number = static_cast<int32_t>(i * 2654435761u ^ size);
        second.SetInt(section, intKey, number);
        FuzzCheck(second.GetInt(section, intKey, 0) == number, "an integer did not read back");

        const std::u16string structKey = std::u16string(key) + u"#struct";
        const size_t n = (i * 7) % (size + 1);
        second.SetStruct(section, structKey, data, n);
        std::vector<uint8_t> got(n);
        FuzzCheck(second.GetStruct(section, structKey, got.data(), n) &&
                      std::equal(got.begin(), got.end(), data),
                  "a struct did not read back");
    }
    const std::string rewritten = second.SerializeBytes();
    IniDocument third;
    third.ParseBytes(rewritten);
    FuzzCheck(third.SerializeBytes() == rewritten, "writing a changed file twice gave two files");
    CheckSameValues(second, third, second.KeyNames());
    return 0;
}
