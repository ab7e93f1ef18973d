// Test support: a disk held in memory behind the file-system seam, for crash
// injection and fuzzing. It runs the same replace steps as the platforms and can
// stop the process at any step, lose everything not yet flushed (a power loss),
// fill up, or refuse writes in chosen folders. Paths are Windows paths; names
// match without regard to case, as on the platform.
#pragma once

#include "settings/file_replace.h"
#include "settings/file_system.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

class SimulatedDisk : public FileSystem, private FileSteps {
public:
    // The application-data folder the settings code is given; it exists from the start.
    explicit SimulatedDisk(std::wstring appData = L"C:\\Users\\me\\AppData\\Roaming");

    // FileSystem.
    bool ReadWholeFile(const std::wstring& path, std::string* bytes) const override;
    bool WriteFileAtomically(const std::wstring& path, const std::string& bytes) override;
    bool FileExists(const std::wstring& path) const override;
    bool CreateFolder(const std::wstring& path) override;
    std::wstring AppDataFolder() override;
    bool ListFolderFiles(const std::wstring& folder, std::vector<std::wstring>* names) const override;
    bool EraseFile(const std::wstring& path) override;
    // Only the process of the moment runs: a restart is a new process.
    bool ProcessRunning(uint32_t processId) const override { return processId == processId_; }
    uint32_t ProcessId() const { return processId_; }

    // Files and folders as the test sets them up: present at once and on the disk.
    void PutFile(const std::wstring& path, const std::string& bytes);
    void RemoveFile(const std::wstring& path);
    bool HasFolder(const std::wstring& path) const;
    // Every file with its content as a reader sees it, keyed by its path as written.
    std::map<std::wstring, std::string> Files() const;

    // Crash injection. Steps are counted from 0 over every create, write, flush,
    // close, rename and remove; the step numbered `step` and every later one fail
    // without effect, as if the process had died just before it.
    void DieAtStep(size_t step);
    size_t StepCount() const { return steps_; }
    bool Died() const { return died_; }
    // One line per step taken ("write Config.ini.1.tmp 16384", ...), for reports.
    const std::vector<std::string>& StepLog() const { return log_; }
    // The process starts again with a new id (steps are counted anew): open files are gone, and
    // after a power loss every file holds only what was flushed (a file never
    // flushed is empty).
    void Restart(bool powerLoss);
    // Everything written so far is on the disk (the state before a test's save).
    void FlushAll();

    // Total bytes the files may hold; writes beyond fail as on a full disk.
    void SetCapacity(size_t bytes) { capacity_ = bytes; }
    size_t UsedBytes() const;
    // Creating, renaming and removing files in this folder fails.
    void MakeReadOnly(const std::wstring& folder) { readOnly_.insert(Key(folder)); }

    // Writes accept at most this many bytes per call, so a crash can fall
    // between two pieces of one file.
    static constexpr size_t kWritePiece = 16384;

private:
    struct File {
        std::wstring name; // as first written
        std::string content;
        std::string flushed;
    };
    struct Open {
        std::wstring key;
    };

    static std::wstring Key(const std::wstring& path);
    static std::wstring Parent(const std::wstring& key);
    bool Step(const std::string& what, const std::wstring& path);
    bool Writable(const std::wstring& key) const;

    // FileSteps.
    std::wstring TempPathFor(const std::wstring& path) override;
    Handle CreateNew(const std::wstring& path) override;
    size_t Write(Handle file, const char* data, size_t size) override;
    bool Flush(Handle file) override;
    bool Close(Handle file) override;
    bool Rename(const std::wstring& from, const std::wstring& to) override;
    bool Remove(const std::wstring& path) override;

    std::wstring appData_;
    std::set<std::wstring> folders_;
    std::set<std::wstring> readOnly_;
    std::map<std::wstring, File> files_;
    std::map<Handle, Open> open_;
    Handle nextHandle_ = 1;
    unsigned tempCounter_ = 0;
    uint32_t processId_ = 1000;
    size_t steps_ = 0;
    size_t dieAt_ = static_cast<size_t>(-1);
    bool died_ = false;
    size_t capacity_ = static_cast<size_t>(-1);
    std::vector<std::string> log_;
};
