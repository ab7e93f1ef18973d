/*
 * Builds and recognises the names of a save's temporary files, and sweeps away those whose writers
 * have died. TemporaryPathFor appends ".<pid>-<count>.tmp" to the target. TemporaryFileWriter
 * parses that tail back. RemoveLeftTemporaryFiles lists a folder, parses each name, and erases a
 * file only when its writer process is not running.
 */
#include "settings/temporary_files.h"

#include "settings/file_system.h"

#include <vector>

namespace {
const wchar_t kSuffix[] = L".tmp";
constexpr size_t kSuffixLength = 4;

// Digits of [begin, end) as a number that fits 32 bits; false for anything else.
bool ParseId(const std::wstring& text, size_t begin, size_t end, uint32_t* value) {
    // More than ten digits can never fit 32 bits; ten digits still can overflow, which the check
    // below catches, so 4294967296 is rejected.
    if (begin >= end || end - begin > 10) {
        return false;
    }
    uint64_t v = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9') {
            return false;
        }
        v = v * 10 + static_cast<uint64_t>(text[i] - L'0');
    }
    if (v > UINT32_MAX) {
        return false;
    }
    *value = static_cast<uint32_t>(v);
    return true;
}
} // namespace

std::wstring TemporaryPathFor(const std::wstring& target, uint32_t processId, unsigned count) {
    return target + L"." + std::to_wstring(processId) + L"-" + std::to_wstring(count) + kSuffix;
}

bool TemporaryFileWriter(const std::wstring& name, uint32_t* processId) {
    if (name.size() <= kSuffixLength ||
        name.compare(name.size() - kSuffixLength, kSuffixLength, kSuffix) != 0) {
        return false;
    }
    const size_t end = name.size() - kSuffixLength;
    // Searching back from the suffix finds the last dash, so a target with dashes still parses:
    // "a-b.ini.12-3.tmp" gives writer 12 and count 3.
    const size_t dash = name.rfind(L'-', end);
    if (dash == std::wstring::npos || dash == 0) {
        return false;
    }
    const size_t dot = name.rfind(L'.', dash);
    uint32_t count = 0;
    // A target name before the dot: ".5-1.tmp" alone is nobody's.
    return dot != std::wstring::npos && dot > 0 && ParseId(name, dash + 1, end, &count) &&
           ParseId(name, dot + 1, dash, processId);
}

int RemoveLeftTemporaryFiles(const std::wstring& folder) {
    FileSystem& fs = ActiveFileSystem();
    std::vector<std::wstring> names;
    if (!fs.ListFolderFiles(folder, &names)) {
        return 0;
    }
    int removed = 0;
    for (const std::wstring& name : names) {
        uint32_t writer = 0;
        // The erase runs only after both checks pass, and a file that cannot be erased is not
        // counted.
        if (TemporaryFileWriter(name, &writer) && !fs.ProcessRunning(writer) && fs.EraseFile(folder + name)) {
            ++removed;
        }
    }
    return removed;
}
