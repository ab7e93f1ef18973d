/*
 * Simulates an in-memory disk for tests. Files and folders are keyed by lower-cased paths without
 * trailing backslashes, while each file keeps its original spelling for listings. Every changing
 * operation passes through Step, which counts and logs it and fails once the count reaches the
 * stop set by DieAtStep, so a save can be cut at any point. Each file keeps both its written
 * content and its content at the last flush; Restart after a power loss rolls files back to the
 * flushed copy. Writes are limited per call by kWritePiece and by capacity, so a write can land
 * partially.
 */
#include "settings/testing/simulated_disk.h"
#include "settings/temporary_files.h"
#include "settings/text_utf16.h"

#include <cwctype>

SimulatedDisk::SimulatedDisk(std::wstring appData) : appData_(std::move(appData)) {
    for (std::wstring folder = Key(appData_); !folder.empty(); folder = Parent(folder)) {
        folders_.insert(folder);
    }
}

std::wstring SimulatedDisk::Key(const std::wstring& path) {
    std::wstring key = path;
    while (!key.empty() && key.back() == L'\\') {
        key.pop_back();
    }
    for (wchar_t& c : key) {
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return key;
}

std::wstring SimulatedDisk::Parent(const std::wstring& key) {
    size_t slash = key.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : key.substr(0, slash);
}

bool SimulatedDisk::Step(const std::string& what, const std::wstring& path) {
    // Once dead, every later step fails too, so nothing after the stop point reaches the disk.
    if (died_ || steps_ >= dieAt_) {
        died_ = true;
        return false;
    }
    ++steps_;
    size_t slash = path.rfind(L'\\');
    // Only the file name, without its folder, goes into the log.
    log_.push_back(what + " " + Utf8FromWide(slash == std::wstring::npos ? path : path.substr(slash + 1)));
    return true;
}

bool SimulatedDisk::Writable(const std::wstring& key) const {
    const std::wstring parent = Parent(key);
    // Writing needs an existing parent folder that is not marked read-only.
    return folders_.count(parent) != 0 && readOnly_.count(parent) == 0;
}

bool SimulatedDisk::ReadWholeFile(const std::wstring& path, std::string* bytes) const {
    auto it = files_.find(Key(path));
    if (it == files_.end()) {
        return false;
    }
    *bytes = it->second.content;
    return true;
}

bool SimulatedDisk::WriteFileAtomically(const std::wstring& path, const std::string& bytes) {
    return ReplaceWholeFile(*this, path, bytes);
}

bool SimulatedDisk::FileExists(const std::wstring& path) const { return files_.count(Key(path)) != 0; }

bool SimulatedDisk::CreateFolder(const std::wstring& path) {
    const std::wstring key = Key(path);
    if (folders_.count(key) || files_.count(key) || !Writable(key) || !Step("mkdir", path)) {
        return false;
    }
    folders_.insert(key);
    return true;
}

std::wstring SimulatedDisk::AppDataFolder() { return appData_; }

void SimulatedDisk::PutFile(const std::wstring& path, const std::string& bytes) {
    const std::wstring key = Key(path);
    for (std::wstring folder = Parent(key); !folder.empty(); folder = Parent(folder)) {
        folders_.insert(folder);
    }
    // Content and flushed are set alike, so seeded files survive a power loss; seeding takes no
    // step.
    files_[key] = File{path, bytes, bytes};
}

void SimulatedDisk::RemoveFile(const std::wstring& path) { files_.erase(Key(path)); }

bool SimulatedDisk::ListFolderFiles(const std::wstring& folder, std::vector<std::wstring>* names) const {
    names->clear();
    const std::wstring key = Key(folder);
    if (!folders_.count(key)) {
        return false;
    }
    for (const auto& entry : files_) {
        if (Parent(entry.first) == key) {
            const std::wstring& name = entry.second.name;
            // Names come from the stored spelling, not from the lower-cased key.
            names->push_back(name.substr(name.rfind(L'\\') + 1));
        }
    }
    return true;
}

bool SimulatedDisk::EraseFile(const std::wstring& path) { return Remove(path); }

bool SimulatedDisk::HasFolder(const std::wstring& path) const { return folders_.count(Key(path)) != 0; }

std::map<std::wstring, std::string> SimulatedDisk::Files() const {
    std::map<std::wstring, std::string> files;
    for (const auto& entry : files_) {
        files[entry.second.name] = entry.second.content;
    }
    return files;
}

void SimulatedDisk::DieAtStep(size_t step) {
    dieAt_ = step;
    steps_ = 0;
    died_ = false;
    log_.clear();
}

void SimulatedDisk::Restart(bool powerLoss) {
    ++processId_;
    died_ = false;
    // The stop point becomes the largest size_t, so the restarted disk never dies.
    dieAt_ = static_cast<size_t>(-1);
    steps_ = 0;
    log_.clear();
    // Handles of the dead process are dropped, so their writes can no longer land.
    open_.clear();
    if (powerLoss) {
        for (auto& entry : files_) {
            entry.second.content = entry.second.flushed;
        }
    }
}

void SimulatedDisk::FlushAll() {
    for (auto& entry : files_) {
        entry.second.flushed = entry.second.content;
    }
}

size_t SimulatedDisk::UsedBytes() const {
    size_t used = 0;
    for (const auto& entry : files_) {
        used += entry.second.content.size();
    }
    return used;
}

std::wstring SimulatedDisk::TempPathFor(const std::wstring& path) {
    // The process id changes at each Restart, so a dead run's temporary names differ from those of
    // the next run.
    return TemporaryPathFor(path, processId_, ++tempCounter_);
}

FileSteps::Handle SimulatedDisk::CreateNew(const std::wstring& path) {
    const std::wstring key = Key(path);
    if (files_.count(key) || folders_.count(key) || !Writable(key) || !Step("create", path)) {
        return kNoFile;
    }
    // A new file starts empty in both content and flushed, so a power loss before its first flush
    // leaves it empty.
    files_[key] = File{path, std::string(), std::string()};
    Handle handle = nextHandle_++;
    open_[handle] = Open{key};
    return handle;
}

size_t SimulatedDisk::Write(Handle file, const char* data, size_t size) {
    auto it = open_.find(file);
    if (it == open_.end()) {
        return 0;
    }
    File& f = files_[it->second.key];
    size_t used = UsedBytes();
    // Capacity counts every file's content, so on a full disk n becomes 0 and the write returns 0
    // without taking a step.
    size_t room = capacity_ > used ? capacity_ - used : 0;
    // Each call writes at most kWritePiece bytes; a caller writing more must loop on the returned
    // count.
    size_t n = size < kWritePiece ? size : kWritePiece;
    n = n < room ? n : room;
    if (n == 0 || !Step("write " + std::to_string(n), f.name)) {
        return 0;
    }
    f.content.append(data, n);
    return n;
}

bool SimulatedDisk::Flush(Handle file) {
    auto it = open_.find(file);
    if (it == open_.end()) {
        return false;
    }
    File& f = files_[it->second.key];
    if (!Step("flush", f.name)) {
        return false;
    }
    // Only a flush makes content survive a power loss.
    f.flushed = f.content;
    return true;
}

bool SimulatedDisk::Close(Handle file) {
    auto it = open_.find(file);
    if (it == open_.end() || !Step("close", files_[it->second.key].name)) {
        return false;
    }
    open_.erase(it);
    return true;
}

bool SimulatedDisk::Rename(const std::wstring& from, const std::wstring& to) {
    const std::wstring fromKey = Key(from);
    const std::wstring toKey = Key(to);
    auto it = files_.find(fromKey);
    if (it == files_.end() || folders_.count(toKey) || !Writable(fromKey) || !Writable(toKey) ||
        !Step("rename", from)) {
        return false;
    }
    File moved = std::move(it->second);
    files_.erase(it);
    auto existing = files_.find(toKey);
    // Renames survive a power loss, since only contents roll back; replacing a file keeps the
    // target's stored spelling.
    moved.name = existing == files_.end() ? to : existing->second.name;
    files_[toKey] = std::move(moved);
    return true;
}

bool SimulatedDisk::Remove(const std::wstring& path) {
    const std::wstring key = Key(path);
    if (!files_.count(key) || !Writable(key) || !Step("remove", path)) {
        return false;
    }
    files_.erase(key);
    return true;
}
