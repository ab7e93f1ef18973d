// The temporary files of a save. A save writes "<target>.<process id>-<count>.tmp"
// beside its target, then renames it over the target (file_replace.h); a process that
// ends between the two (a crash, a power loss) leaves the temporary file behind. The
// next start removes those whose writer no longer runs; a running writer's file is a
// save in progress and stays.
#pragma once

#include <cstdint>
#include <string>

// The temporary file of the count-th save of a process to target.
std::wstring TemporaryPathFor(const std::wstring& target, uint32_t processId, unsigned count);

// The writer's process id when the file name (without its folder) is a temporary
// file's; false otherwise.
bool TemporaryFileWriter(const std::wstring& name, uint32_t* processId);

// Removes the temporary files in a folder (a path ending in a separator) whose writer
// no longer runs, through the active file system. Returns how many went.
int RemoveLeftTemporaryFiles(const std::wstring& folder);
