// Replacing a file in one piece: the new content goes to a temporary file beside
// the target, is flushed to the disk, and only then takes the target's name in one
// rename. A crash or a power loss at any point leaves the old file or the new one,
// never a mixture of both. The steps are an interface of their own so that tests
// can stop a save between any two of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FileSteps {
public:
    using Handle = intptr_t;
    static constexpr Handle kNoFile = -1;

    virtual ~FileSteps() = default;
    // A name beside the target that no other writer uses at the same time.
    virtual std::wstring TempPathFor(const std::wstring& path) = 0;
    // Creates a new empty file; fails when the name exists already.
    virtual Handle CreateNew(const std::wstring& path) = 0;
    // Writes some of the bytes (at least one); 0 on failure.
    virtual size_t Write(Handle file, const char* data, size_t size) = 0;
    // Puts everything written so far on the disk.
    virtual bool Flush(Handle file) = 0;
    virtual bool Close(Handle file) = 0;
    // Gives `from` the name `to`, replacing whatever `to` was in one step.
    virtual bool Rename(const std::wstring& from, const std::wstring& to) = 0;
    virtual bool Remove(const std::wstring& path) = 0;
};

// True when the file now holds exactly the bytes. On any failure the target is
// left as it was and the temporary file is removed.
bool ReplaceWholeFile(FileSteps& steps, const std::wstring& path, const std::string& bytes);
