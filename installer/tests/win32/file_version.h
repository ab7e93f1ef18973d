// What a shipped file says about its version, read as the system's file properties
// and the list of installed programs read it.
#pragma once

#include <optional>
#include <string>

struct FileVersion {
    std::wstring fixedFile;    // "1.0.0.0": the numbers of the fixed part
    std::wstring fixedProduct; // the same for the product
    std::wstring file;         // the "FileVersion" text of the file's first translation
    std::wstring product;      // its "ProductVersion" text
    std::wstring productName;  // its "ProductName" text
};

// Nothing when the file is missing or carries no version information.
std::optional<FileVersion> ReadFileVersion(const std::wstring& path);
