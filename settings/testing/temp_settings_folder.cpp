/*
 * Backs the tests with a real temporary folder. RecordingFileSystem forwards every call to an
 * inner file system, logs reads and writes, and fails those whose path contains a chosen text.
 * TempSettingsFolder creates a fresh folder under the system temporary directory and builds the
 * platform file system with its application-data folder inside it. It wraps that in a
 * RecordingFileSystem and installs the wrapper process-wide, and the destructor uninstalls it
 * before deleting the folder. The file helpers and MakeLink take backslash paths as the settings
 * code spells them and turn them into native paths first.
 */
#include "settings/testing/temp_settings_folder.h"
#include "settings/settings_files.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Backslashes are rewritten only where the native separator is '/', so L"config\\Default2.gkp"
// opens config/Default2.gkp there; on Windows the text passes unchanged.
fs::path NativeFromSettingsPath(const std::wstring& path) {
    std::wstring p = path;
    if constexpr (fs::path::preferred_separator == L'/') {
        for (wchar_t& c : p) {
            if (c == L'\\') {
                c = L'/';
            }
        }
    }
    return fs::path(p);
}

// Shared by every instance in the process, so two folders made within one clock tick still get
// different names.
std::atomic<unsigned> g_counter{0};

unsigned long ProcessId() {
#ifdef _WIN32
    return static_cast<unsigned long>(_getpid());
#else
    return static_cast<unsigned long>(getpid());
#endif
}

} // namespace

// Each read is logged, including one that is then made to fail; a failed read returns without
// touching *bytes.
bool RecordingFileSystem::ReadWholeFile(const std::wstring& path, std::string* bytes) const {
    reads.push_back(path);
    if (!failReadText_.empty() && path.find(failReadText_) != std::wstring::npos) {
        return false;
    }
    return inner_.ReadWholeFile(path, bytes);
}

// The path is logged before the failure check, so Writes() lists refused writes too.
bool RecordingFileSystem::WriteFileAtomically(const std::wstring& path, const std::string& bytes) {
    writes_.push_back(path);
    if (!failText_.empty() && path.find(failText_) != std::wstring::npos) {
        return false;
    }
    return inner_.WriteFileAtomically(path, bytes);
}

bool RecordingFileSystem::FileExists(const std::wstring& path) const { return inner_.FileExists(path); }

bool RecordingFileSystem::FileSize(const std::wstring& path, uint64_t* size) const {
    if (!failReadText_.empty() && path.find(failReadText_) != std::wstring::npos) {
        return false;
    }
    return inner_.FileSize(path, size);
}

bool RecordingFileSystem::SameFile(const std::wstring& a, const std::wstring& b) const {
    return inner_.SameFile(a, b);
}

bool RecordingFileSystem::CreateFolder(const std::wstring& path) { return inner_.CreateFolder(path); }

std::wstring RecordingFileSystem::AppDataFolder() { return inner_.AppDataFolder(); }

bool RecordingFileSystem::ListFolderFiles(const std::wstring& folder,
                                          std::vector<std::wstring>* names) const {
    return inner_.ListFolderFiles(folder, names);
}

bool RecordingFileSystem::EraseFile(const std::wstring& path) { return inner_.EraseFile(path); }

bool RecordingFileSystem::ProcessRunning(uint32_t processId) const {
    return inner_.ProcessRunning(processId);
}

void RecordingFileSystem::ClearLog() {
    writes_.clear();
    reads.clear();
}

TempSettingsFolder::TempSettingsFolder() {
    // Test processes run side by side and the clock under Wine may be coarse, so a
    // name is ours only when this call is the one that created the folder.
    const fs::path temp = fs::temp_directory_path();
    fs::path root;
    // create_directory returns false when the name already exists, so the loop retries with a new
    // counter value until this call is the one that made the folder; other errors throw.
    for (;;) {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root = temp / ("settings-test-" + std::to_string(ProcessId()) + "-" + std::to_string(stamp) + "-" +
                       std::to_string(++g_counter));
        if (fs::create_directory(root))
            break;
    }
    root_ = root.string();
    appData_ = (root / "AppData").wstring();
    // recording_ holds a reference to platform_; being declared later, it is destroyed first.
    platform_ = MakeFileSystemWithAppData(appData_);
    recording_ = std::make_unique<RecordingFileSystem>(*platform_);
    SetFileSystem(recording_.get());
}

TempSettingsFolder::~TempSettingsFolder() {
    // The process-wide file system is cleared before anything is torn down, and errors from
    // removing the folder are ignored.
    SetFileSystem(nullptr);
    std::error_code ignored;
    fs::remove_all(fs::path(root_), ignored);
}

bool TempSettingsFolder::Exists(const std::wstring& relative) const {
    std::error_code ignored;
    return fs::is_regular_file(NativeFromSettingsPath(SettingsFolder() + relative), ignored);
}

std::string TempSettingsFolder::Read(const std::wstring& relative) const {
    std::ifstream in(NativeFromSettingsPath(SettingsFolder() + relative), std::ios::binary);
    // A stream that failed to open yields no characters, so a missing file reads as an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempSettingsFolder::Write(const std::wstring& relative, const std::string& bytes) {
    fs::path path = NativeFromSettingsPath(SettingsFolder() + relative);
    std::error_code ignored;
    // Parent folders are created as needed; the result reflects only whether the stream is still
    // good after writing.
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool TempSettingsFolder::Remove(const std::wstring& relative) {
    std::error_code ignored;
    // False both when the file is absent and when removal fails.
    return fs::remove(NativeFromSettingsPath(SettingsFolder() + relative), ignored);
}

// A folder gets a symbolic link and a file a hard link; the error_code overloads turn a platform
// refusal into false instead of an exception.
bool MakeLink(const std::wstring& target, const std::wstring& alias, bool folder) {
    std::error_code error;
    if (folder) {
        fs::create_directory_symlink(NativeFromSettingsPath(target), NativeFromSettingsPath(alias), error);
    } else {
        fs::create_hard_link(NativeFromSettingsPath(target), NativeFromSettingsPath(alias), error);
    }
    return !error;
}
