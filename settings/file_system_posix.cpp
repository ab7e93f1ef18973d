/*
 * Implements FileSystem with POSIX calls, and every path first goes through NativePath. A
 * whole-file write hands a PosixSteps object to ReplaceWholeFile, which calls its create, write,
 * fsync, close and rename steps in that order; the rename also flushes the target's folder.
 * PlatformFileSystem keeps one instance whose application-data folder comes from XDG_CONFIG_HOME
 * or HOME, while MakeFileSystemWithAppData builds separate instances with a given folder.
 */
#include "settings/file_system.h"
#include "settings/file_replace.h"
#include "settings/temporary_files.h"
#include "settings/text_utf16.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

// Windows paths onto the POSIX name space: separators become '/', text UTF-8.
std::string NativePath(const std::wstring& path) {
    // Example: L"C:\\a\\b.ini" becomes "C:/a/b.ini", which on POSIX is a relative name under the
    // working folder.
    std::wstring p = path;
    for (wchar_t& c : p) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return Utf8FromWide(p);
}

// Shared by every PosixSteps object, and atomic, so each temporary name asked for in this process
// gets its own number beside the process id.
std::atomic<unsigned> g_tempCounter{0};

class PosixSteps : public FileSteps {
public:
    std::wstring TempPathFor(const std::wstring& path) override {
        return TemporaryPathFor(path, static_cast<uint32_t>(::getpid()), ++g_tempCounter);
    }
    Handle CreateNew(const std::wstring& path) override {
        // O_EXCL makes the call fail when the temporary name already exists, as CreateNew
        // requires; O_CLOEXEC keeps the descriptor out of child processes.
        int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return fd < 0 ? kNoFile : fd;
    }
    size_t Write(Handle file, const char* data, size_t size) override {
        // Retries only on EINTR; any other error, or a write of zero bytes, returns 0, which
        // ReplaceWholeFile takes as failure.
        for (;;) {
            ssize_t n = ::write(static_cast<int>(file), data, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return n > 0 ? static_cast<size_t>(n) : 0;
        }
    }
    bool Flush(Handle file) override { return ::fsync(static_cast<int>(file)) == 0; }
    bool Close(Handle file) override { return ::close(static_cast<int>(file)) == 0; }
    bool Rename(const std::wstring& from, const std::wstring& to) override {
        std::string target = NativePath(to);
        if (::rename(NativePath(from).c_str(), target.c_str()) != 0) {
            return false;
        }
        // The new name itself is on the disk only once its folder is flushed.
        size_t slash = target.rfind('/');
        // Example: "/home/u/a.ini" gives "/home/u", "/a.ini" gives "/", and "a.ini" gives ".".
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The folder flush is best effort: the rename has already happened, so failing to open or
        // sync the folder still returns true.
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }
    bool Remove(const std::wstring& path) override { return ::unlink(NativePath(path).c_str()) == 0; }
};

class PosixFileSystem : public FileSystem {
public:
    explicit PosixFileSystem(std::wstring appData) : appData_(std::move(appData)) {}

    bool ReadWholeFile(const std::wstring& path, std::string* bytes) const override {
        int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        struct stat st {};
        // Only regular files are read; a folder or device gives false, with bytes cleared.
        bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        bytes->clear();
        if (ok) {
            // Read straight into the caller's buffer; a file may still grow or shrink meanwhile.
            size_t done = 0;
            // One byte more than the reported size, so a file that grew is noticed. Example: a
            // 10-byte file fills 10 of 11 bytes, and the next read returns 0. A file grown to 12
            // bytes fills all 11 bytes, and the buffer then doubles to 22.
            bytes->resize(static_cast<size_t>(st.st_size) + 1);
            for (;;) {
                if (done == bytes->size()) {
                    bytes->resize(bytes->size() * 2);
                }
                ssize_t n = ::read(fd, &(*bytes)[done], bytes->size() - done);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n < 0) {
                    ok = false;
                }
                if (n <= 0) {
                    break;
                }
                done += static_cast<size_t>(n);
            }
            // Trims to what was read; after a read error, the bytes read so far stay even though
            // false is returned.
            bytes->resize(done);
        }
        ::close(fd);
        return ok;
    }

    bool WriteFileAtomically(const std::wstring& path, const std::string& bytes) override {
        PosixSteps steps;
        return ReplaceWholeFile(steps, path, bytes);
    }

    bool FileExists(const std::wstring& path) const override {
        struct stat st {};
        return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    bool FileSize(const std::wstring& path, uint64_t* size) const override {
        struct stat st {};
        if (::stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return false;
        }
        *size = static_cast<uint64_t>(st.st_size);
        return true;
    }

    bool SameFile(const std::wstring& a, const std::wstring& b) const override {
        struct stat sa {};
        struct stat sb {};
        // The same device and inode mean one file whatever the spelling; stat follows links, so a
        // link and its target compare equal.
        return ::stat(NativePath(a).c_str(), &sa) == 0 && ::stat(NativePath(b).c_str(), &sb) == 0 &&
               sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }

    bool CreateFolder(const std::wstring& path) override {
        std::string p = NativePath(path);
        // Trailing slashes are stripped, keeping a lone "/"; an existing folder makes mkdir fail,
        // which gives false.
        while (p.size() > 1 && p.back() == '/') {
            p.pop_back();
        }
        return ::mkdir(p.c_str(), 0755) == 0;
    }

    std::wstring AppDataFolder() override {
        // The result of mkdir is ignored, so an existing folder is fine; an empty folder name is
        // returned without creating anything.
        if (!appData_.empty()) {
            ::mkdir(NativePath(appData_).c_str(), 0755);
        }
        return appData_;
    }

    bool ListFolderFiles(const std::wstring& folder, std::vector<std::wstring>* names) const override {
        names->clear();
        const std::string native = NativePath(folder);
        DIR* dir = ::opendir(native.c_str());
        if (!dir) {
            return false;
        }
        while (const dirent* entry = ::readdir(dir)) {
            struct stat st {};
            // Each entry is checked with stat on its full path. "." and ".." are folders and are
            // skipped, and a link to a regular file is listed.
            const std::string path =
                native + (native.empty() || native.back() == '/' ? "" : "/") + entry->d_name;
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                names->push_back(WideFromUtf8(entry->d_name));
            }
        }
        ::closedir(dir);
        return true;
    }

    bool EraseFile(const std::wstring& path) override { return ::unlink(NativePath(path).c_str()) == 0; }

    bool ProcessRunning(uint32_t processId) const override {
        // Signal 0 only asks; EPERM means it runs under another user.
        return processId != 0 && processId <= static_cast<uint32_t>(INT32_MAX) &&
               (::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM);
    }

private:
    std::wstring appData_;
};

std::wstring DefaultAppData() {
    // XDG_CONFIG_HOME is used as it is, while HOME gets "/.config" appended; when both are unset
    // or empty, the empty result leaves AppDataFolder creating nothing.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        return WideFromUtf8(config);
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return WideFromUtf8(home) + L"/.config";
    }
    return std::wstring();
}

} // namespace

FileSystem& PlatformFileSystem() {
    // A function-local static is built on the first call, and C++ makes that construction
    // thread-safe.
    static PosixFileSystem fs(DefaultAppData());
    return fs;
}

std::unique_ptr<FileSystem> MakeFileSystemWithAppData(const std::wstring& appDataFolder) {
    return std::make_unique<PosixFileSystem>(appDataFolder);
}
