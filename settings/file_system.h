// The file-system seam of the settings files. Paths are Windows paths with
// backslashes, as the settings code builds them; the native implementation maps
// them onto a real folder so the same logic runs in tests on Linux.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The whole file; false when it cannot be opened or read.
    virtual bool ReadWholeFile(const std::wstring& path, std::string* bytes) const = 0;
    // Writes beside the target and replaces it in one step, so a crash leaves
    // either the old file or the new one. False when anything failed; the old
    // file is then left as it was.
    virtual bool WriteFileAtomically(const std::wstring& path, const std::string& bytes) = 0;
    virtual bool FileExists(const std::wstring& path) const = 0;
    // Size of a file without reading it, so a caller can refuse a huge file before
    // holding it in memory. False when it cannot be opened. The default reads the
    // whole file; the platforms ask the file system instead.
    virtual bool FileSize(const std::wstring& path, uint64_t* size) const;
    // Whether two paths name one existing file or folder, however each is spelled
    // (short names, links, another spelling of the drive): the platform's identity
    // of each, not its text. False when either cannot be opened; the default knows
    // no identities and says false.
    virtual bool SameFile(const std::wstring& a, const std::wstring& b) const;
    // True only when the folder was created (false when it existed already).
    virtual bool CreateFolder(const std::wstring& path) = 0;
    // The per-user application-data folder without a trailing separator, created
    // if missing; empty when it cannot be determined.
    virtual std::wstring AppDataFolder() = 0;

    // What tidying up after a dead save needs (temporary_files.h). The defaults list
    // nothing, remove nothing and call every process running, so a file system
    // without them never loses a file.
    // Names of the files (not folders) in a folder; false when it cannot be listed.
    virtual bool ListFolderFiles(const std::wstring& folder, std::vector<std::wstring>* names) const;
    // Removes one file; false when it is still there.
    virtual bool EraseFile(const std::wstring& path);
    // Whether the process with this id (the id a temporary file's name carries) runs.
    virtual bool ProcessRunning(uint32_t processId) const;
};

// Installs the process-wide file system; nullptr restores the platform's own.
// The caller keeps ownership and keeps the object alive while installed.
void SetFileSystem(FileSystem* fileSystem);
FileSystem& ActiveFileSystem();

// Platform twin (file_system_posix.cpp / win32/file_system_win32.cpp).
FileSystem& PlatformFileSystem();
// The platform's file system with the application-data folder fixed to the given
// folder (tests, benchmarks).
std::unique_ptr<FileSystem> MakeFileSystemWithAppData(const std::wstring& appDataFolder);
