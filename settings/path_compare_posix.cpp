/*
 * Compares two paths of equal length unit by unit after std::towupper, so which letters match
 * follows the C library's current locale.
 */
#include "settings/path_compare.h"

#include <cwctype>

bool PathsEqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}
