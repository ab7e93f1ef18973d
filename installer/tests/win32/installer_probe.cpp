// The installer test's helper inside Wine. Subcommands:
//   version FILE          prints "<fixed file version> <FileVersion> <ProductVersion>"
//                         of FILE; exit 1 when it carries no version information
//   hold FILE SIGNAL      keeps FILE open with no one else allowed to write it, as a
//                         program that will not end does; creates SIGNAL once it holds
//                         the file and lets go when SIGNAL is deleted (two minutes at most)
#include "installer/tests/win32/file_version.h"

#include "base/win32/handles.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

int PrintVersion(const wchar_t* path) {
    const auto version = ReadFileVersion(path);
    if (!version) {
        std::printf("no version information in %ls\n", path);
        return 1;
    }
    std::printf("%ls %ls %ls\n", version->fixedFile.c_str(), version->file.c_str(), version->product.c_str());
    return 0;
}

int HoldFile(const wchar_t* path, const wchar_t* signal) {
    UniqueFile held(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!held) {
        std::printf("cannot open %ls (%lu)\n", path, GetLastError());
        return 1;
    }
    UniqueFile mark(CreateFileW(signal, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!mark) {
        std::printf("cannot create %ls (%lu)\n", signal, GetLastError());
        return 1;
    }
    mark.reset();
    const ULONGLONG end = GetTickCount64() + 120000;
    while (GetFileAttributesW(signal) != INVALID_FILE_ATTRIBUTES && GetTickCount64() < end)
        Sleep(20);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int rc = 2;
    if (argc == 3 && std::wcscmp(argv[1], L"version") == 0)
        rc = PrintVersion(argv[2]);
    else if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0)
        rc = HoldFile(argv[2], argv[3]);
    else
        std::printf("usage: installer_probe version FILE | hold FILE SIGNAL\n");
    std::fflush(stdout);
    return rc;
}
