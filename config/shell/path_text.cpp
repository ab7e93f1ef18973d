/*
 * Turns path texts into comparable forms and converts between plain strings and the file dialogs'
 * NUL-separated formats. NormalizedPath rewrites separators, drops the extended-length prefix,
 * splits off a root and rebuilds the remaining names; SamePath compares two normalised texts
 * ignoring case. The other helpers are independent and share no state.
 */
#include "config/shell/path_text.h"

#include "settings/path_compare.h"

#include <vector>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Windows drops trailing dots and blanks of a name ("a.gkp." is "a.gkp").
std::wstring TrimName(std::wstring name) {
    // "." and ".." are returned whole so that the trim cannot reduce them to an empty name.
    if (name == L"." || name == L"..") {
        return name;
    }
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) {
        name.pop_back();
    }
    return name;
}

} // namespace

std::wstring FileTitleOf(const std::wstring& path) {
    size_t start = path.find_last_of(L"\\/");
    // A drive-relative name such as "C:Test.gkp" has no separator, so the title starts after the
    // colon.
    if (start == std::wstring::npos && path.size() >= 2 && path[1] == L':') {
        start = 1;
    }
    std::wstring name = start == std::wstring::npos ? path : path.substr(start + 1);
    // Only the last dot ends the title, so "a.b.gkp" gives "a.b"; a name without a dot is returned
    // whole.
    size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring NormalizedPath(const std::wstring& path) {
    std::wstring p = path;
    for (wchar_t& c : p) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    // "\\?\UNC\srv\share" becomes "\\srv\share", and any other "\\?\" prefix is dropped, so both
    // spellings normalise alike.
    if (p.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
        p = L"\\\\" + p.substr(8);
    } else if (p.compare(0, 4, L"\\\\?\\") == 0) {
        p = p.substr(4);
    }
    // The root that ".." never climbs above: "C:\", "\\server\share\", "\" or nothing.
    std::wstring root;
    size_t pos = 0;
    if (p.size() >= 2 && p[1] == L':') {
        root = p.substr(0, 2);
        pos = 2;
        if (pos < p.size() && p[pos] == L'\\') {
            root += L'\\';
        }
    } else if (p.compare(0, 2, L"\\\\") == 0) {
        // For "\\srv\share\x" the root is "\\srv\share\" and the names start at the separator
        // after the share. Without that separator, the whole text plus a backslash is the root.
        size_t server = p.find(L'\\', 2);
        size_t share = server == std::wstring::npos ? std::wstring::npos : p.find(L'\\', server + 1);
        root = p.substr(0, share) + L'\\';
        pos = share == std::wstring::npos ? p.size() : share;
    } else if (!p.empty() && p[0] == L'\\') {
        root = L"\\";
    }
    std::vector<std::wstring> names;
    while (pos < p.size()) {
        while (pos < p.size() && IsSeparator(p[pos])) {
            ++pos;
        }
        size_t end = p.find(L'\\', pos);
        if (end == std::wstring::npos) {
            end = p.size();
        }
        std::wstring name = TrimName(p.substr(pos, end - pos));
        pos = end;
        if (name.empty() || name == L".") {
            continue;
        }
        // ".." removes the previous name. With nothing to remove it is kept only in a relative
        // path: "a\..\..\b" gives "..\b", while "C:\..\b" gives "C:\b".
        if (name == L"..") {
            if (!names.empty() && names.back() != L"..") {
                names.pop_back();
            } else if (root.empty()) {
                names.push_back(name);
            }
            continue;
        }
        names.push_back(name);
    }
    std::wstring result = root;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            result += L'\\';
        }
        result += names[i];
    }
    return result;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return PathsEqualIgnoringCase(NormalizedPath(a), NormalizedPath(b));
}

std::wstring DialogFilter(const std::wstring& pipeSeparated) {
    std::wstring filter = pipeSeparated;
    for (wchar_t& c : filter) {
        if (c == L'|') {
            c = L'\0';
        }
    }
    // A trailing '|' has already ended the list with one NUL; otherwise one is added. The final
    // NUL then ends the whole filter, so "a|*.A|" gives "a\0*.A\0\0".
    if (filter.empty() || filter.back() != L'\0') {
        filter += L'\0';
    }
    filter += L'\0';
    return filter;
}

std::wstring FirstSelectedFile(const std::wstring& buffer) {
    const size_t firstEnd = buffer.find(L'\0');
    const std::wstring first = buffer.substr(0, firstEnd);
    // With no second entry, the first entry is a full path (single selection). Otherwise the first
    // entry is the folder and the next one is the first file name.
    if (firstEnd == std::wstring::npos || firstEnd + 1 >= buffer.size() || buffer[firstEnd + 1] == L'\0') {
        return first;
    }
    const std::wstring name = buffer.substr(firstEnd + 1, buffer.find(L'\0', firstEnd + 1) - firstEnd - 1);
    if (!first.empty() && IsSeparator(first.back())) {
        return first + name;
    }
    return first + L'\\' + name;
}
