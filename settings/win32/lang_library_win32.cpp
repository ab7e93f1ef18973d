#include "settings/lang_texts.h"

#include "base/win32/program_folder.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<HMODULE> g_library{nullptr};

// Only the string table is read: mapped as data, its code never runs.
HMODULE LoadAsData(const std::wstring& path) {
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

// Loaded at the first request and kept for the life of the process: every
// window asks again when it is created.
HMODULE ProgramLibrary() {
    static const HMODULE library = LoadAsData(ProgramFolder() + L"lang.dll");
    return library;
}

} // namespace

bool OpenLangLibraryAt(const std::wstring& path) {
    HMODULE library = LoadAsData(path);
    g_library.store(library);
    return library != nullptr;
}

bool OpenLangLibrary() {
    HMODULE library = ProgramLibrary();
    g_library.store(library);
    return library != nullptr;
}

std::wstring LibraryText(unsigned id) {
    HMODULE library = g_library.load();
    if (!library) {
        return std::wstring();
    }
    wchar_t buffer[kLangTextBufferChars] = {};
    int n = LoadStringW(library, id, buffer, static_cast<int>(kLangTextBufferChars));
    return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}
