#include "base/win32/program_folder.h"

#include <windows.h>

namespace {

std::wstring ComputeProgramFolder() {
    // GetModuleFileNameW truncates silently at the buffer's end: grow until the
    // whole path fits (long paths reach 32,767 characters).
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::wstring();
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768)
            return std::wstring();
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

} // namespace

const std::wstring& ProgramFolder() {
    static const std::wstring folder = ComputeProgramFolder();
    return folder;
}
