/*
 * Implements the settings file-system interface on Win32 and hands file replacement to
 * ReplaceWholeFile. Each WriteFileAtomically call creates a fresh Win32Steps, whose steps
 * (temporary name, create, write, flush, close, rename, remove) that routine drives. The remaining
 * queries map directly onto Win32 and shell calls, and the local Handle class closes what they
 * open. g_tempCounter is shared by every caller in the process. PlatformFileSystem returns one
 * process-wide instance that uses the shell's application-data folder, while
 * MakeFileSystemWithAppData builds separate instances rooted at a chosen folder.
 */
#include "settings/file_system.h"
#include "settings/file_replace.h"
#include "settings/temporary_files.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>

namespace {

// Owns a Win32 handle and closes it on destruction. Copying is deleted so that a handle is closed
// by one owner only.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) {
            CloseHandle(h_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Null and INVALID_HANDLE_VALUE both count as no handle: CreateFileW reports failure with the
    // latter and OpenProcess with the former.
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// The atomic increment gives each temporary name in the process a distinct number even when
// threads write at once. The process ID passed beside it separates processes.
std::atomic<unsigned> g_tempCounter{0};

class Win32Steps : public FileSteps {
public:
    std::wstring TempPathFor(const std::wstring& path) override {
        // Because the increment comes first, the first name in a process gets 1.
        return TemporaryPathFor(path, GetCurrentProcessId(), ++g_tempCounter);
    }
    Handle CreateNew(const std::wstring& path) override {
        HANDLE h =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        return h == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<Handle>(h);
    }
    size_t Write(Handle file, const char* data, size_t size) override {
        DWORD wrote = 0;
        // WriteFile takes a DWORD count, so one call writes at most 0x10000000 bytes. For a 300
        // MiB buffer this call writes 256 MiB and returns that count; on failure it returns 0.
        DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        if (!WriteFile(reinterpret_cast<HANDLE>(file), data, chunk, &wrote, nullptr)) {
            return 0;
        }
        return wrote;
    }
    bool Flush(Handle file) override { return FlushFileBuffers(reinterpret_cast<HANDLE>(file)) != 0; }
    bool Close(Handle file) override { return CloseHandle(reinterpret_cast<HANDLE>(file)) != 0; }
    bool Rename(const std::wstring& from, const std::wstring& to) override {
        // REPLACE_EXISTING lets the temporary file take the target's place in one step, and
        // WRITE_THROUGH makes the call return only once the move has reached the disk.
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    bool Remove(const std::wstring& path) override { return DeleteFileW(path.c_str()) != 0; }
};

class Win32FileSystem : public FileSystem {
public:
    explicit Win32FileSystem(std::wstring appData) : appData_(std::move(appData)) {}

    bool ReadWholeFile(const std::wstring& path, std::string* bytes) const override {
        // Sharing read, write and delete lets this read succeed while another process holds the
        // file open or is replacing it.
        Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            return false;
        }
        LARGE_INTEGER size{};
        // Files over 0x40000000 bytes (1 GiB) are refused instead of being read into memory.
        if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x40000000) {
            return false;
        }
        bytes->assign(static_cast<size_t>(size.QuadPart), '\0');
        size_t done = 0;
        while (done < bytes->size()) {
            DWORD got = 0;
            // Each read asks for everything still missing, and a short read simply goes round the
            // loop again.
            if (!ReadFile(file.get(), &(*bytes)[done], static_cast<DWORD>(bytes->size() - done), &got,
                          nullptr)) {
                return false;
            }
            // Zero bytes before the expected size means the file shrank after GetFileSizeEx. The
            // buffer is cut to what was read, and the call still succeeds.
            if (got == 0) {
                bytes->resize(done);
                break;
            }
            done += got;
        }
        return true;
    }

    bool WriteFileAtomically(const std::wstring& path, const std::string& bytes) override {
        Win32Steps steps;
        return ReplaceWholeFile(steps, path, bytes);
    }

    bool FileExists(const std::wstring& path) const override {
        DWORD attributes = GetFileAttributesW(path.c_str());
        // A folder at the path reports false, as does a missing path.
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool FileSize(const std::wstring& path, uint64_t* size) const override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return false;
        }
        *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        return true;
    }

    bool SameFile(const std::wstring& a, const std::wstring& b) const override {
        BY_HANDLE_FILE_INFORMATION ia{}, ib{};
        // Two paths name the same file when the volume serial and the 64-bit file index both
        // match, whatever their spelling. A path that cannot be opened gives false.
        return Identity(a, &ia) && Identity(b, &ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
               ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
    }

    bool CreateFolder(const std::wstring& path) override {
        // Creates one level only. It fails if the folder already exists or its parent is missing.
        return CreateDirectoryW(path.c_str(), nullptr) != 0;
    }

    std::wstring AppDataFolder() override {
        // The chosen folder is created on every call, ignoring failures such as it already
        // existing, and is returned as given.
        if (!appData_.empty()) {
            CreateDirectoryW(appData_.c_str(), nullptr);
            return appData_;
        }
        wchar_t folder[MAX_PATH] = {};
        // CSIDL_FLAG_CREATE creates the shell's application-data folder if it is missing. Failure
        // yields an empty path.
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                    folder))) {
            return std::wstring();
        }
        return folder;
    }

    bool ListFolderFiles(const std::wstring& folder, std::vector<std::wstring>* names) const override {
        names->clear();
        WIN32_FIND_DATAW found{};
        // "*" is appended directly, so the folder must already end in a separator.
        HANDLE search = FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
        if (search == INVALID_HANDLE_VALUE) {
            // A folder with no entries is a success with an empty list. Any other error fails.
            return GetLastError() == ERROR_FILE_NOT_FOUND;
        }
        do {
            // Folders are left out, including "." and "..".
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                names->push_back(found.cFileName);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return true;
    }

    bool EraseFile(const std::wstring& path) override { return DeleteFileW(path.c_str()) != 0; }

    bool ProcessRunning(uint32_t processId) const override {
        // SYNCHRONIZE is the only right needed to wait on the process.
        Handle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
        if (!process.valid()) {
            // A process we may not open still runs; one that is gone cannot be opened.
            return GetLastError() == ERROR_ACCESS_DENIED;
        }
        // A process handle becomes signalled when the process ends, so a zero-timeout wait that
        // times out means the process is still running.
        return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
    }

private:
    // Volume and file index of a file or folder, opened without any access to its
    // content (folders need backup semantics to be opened at all).
    static bool Identity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
        Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return file.valid() && GetFileInformationByHandle(file.get(), info);
    }

    // Empty selects the shell's folder in AppDataFolder.
    std::wstring appData_;
};

} // namespace

FileSystem& PlatformFileSystem() {
    // Created on first use and kept for the life of the process. The empty folder selects the
    // shell's application-data folder.
    static Win32FileSystem fs{std::wstring()};
    return fs;
}

std::unique_ptr<FileSystem> MakeFileSystemWithAppData(const std::wstring& appDataFolder) {
    // Each call builds a separate instance with its own folder.
    return std::make_unique<Win32FileSystem>(appDataFolder);
}
