/*
 * Default bodies for the optional FileSystem methods, and the process-wide choice of file system:
 * an object installed with SetFileSystem is used, else the platform's own.
 */
#include "settings/file_system.h"

#include <atomic>

namespace {
std::atomic<FileSystem*> g_fileSystem{nullptr};
}

// Reads the whole file only to learn its length, so it costs as much as a full read.
bool FileSystem::FileSize(const std::wstring& path, uint64_t* size) const {
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) {
        return false;
    }
    *size = bytes.size();
    return true;
}

bool FileSystem::SameFile(const std::wstring&, const std::wstring&) const { return false; }

bool FileSystem::ListFolderFiles(const std::wstring&, std::vector<std::wstring>* names) const {
    names->clear();
    return false;
}

bool FileSystem::EraseFile(const std::wstring&) { return false; }

bool FileSystem::ProcessRunning(uint32_t) const { return true; }

void SetFileSystem(FileSystem* fileSystem) { g_fileSystem.store(fileSystem); }

// The pointer is loaded on every call, so SetFileSystem(nullptr) takes effect at the next call.
FileSystem& ActiveFileSystem() {
    FileSystem* fs = g_fileSystem.load();
    return fs ? *fs : PlatformFileSystem();
}
