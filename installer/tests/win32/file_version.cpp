/*
 * Reads a file's version resource: the fixed binary file and product versions as dotted text, plus
 * the FileVersion, ProductVersion and ProductName strings of the first translation listed. Returns
 * nullopt when the resource or its fixed block is missing; a missing string stays empty.
 */
#include "installer/tests/win32/file_version.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

std::wstring Quad(DWORD high, DWORD low) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%u.%u.%u.%u", HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
    return text;
}

std::wstring StringValue(const std::vector<BYTE>& block, const wchar_t* translation, const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\") + translation + L"\\" + name;
    void* value = nullptr;
    UINT length = 0;
    // A missing key or an empty value gives an empty string.
    if (!VerQueryValueW(block.data(), key.c_str(), &value, &length) || !value || length == 0)
        return {};
    return static_cast<const wchar_t*>(value);
}

} // namespace

std::optional<FileVersion> ReadFileVersion(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    // 0 means the file has no version resource or could not be read.
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return std::nullopt;

    void* value = nullptr;
    UINT length = 0;
    // Read only when the whole fixed structure is present.
    if (!VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    FileVersion version;
    version.fixedFile = Quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    version.fixedProduct = Quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS);

    // The texts sit under "language code page" of the first translation listed.
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        const auto* pair = static_cast<const WORD*>(value);
        wchar_t translation[16];
        // Language then code page, four hex digits each: 0x0409 and 0x04b0 give "040904b0".
        std::swprintf(translation, 16, L"%04x%04x", pair[0], pair[1]);
        version.file = StringValue(block, translation, L"FileVersion");
        version.product = StringValue(block, translation, L"ProductVersion");
        version.productName = StringValue(block, translation, L"ProductName");
    }
    return version;
}
