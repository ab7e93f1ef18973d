#include "settings/file_replace.h"

bool ReplaceWholeFile(FileSteps& steps, const std::wstring& path, const std::string& bytes) {
    const std::wstring temp = steps.TempPathFor(path);
    FileSteps::Handle file = steps.CreateNew(temp);
    if (file == FileSteps::kNoFile) {
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        size_t wrote = steps.Write(file, bytes.data() + done, bytes.size() - done);
        ok = wrote > 0;
        done += wrote;
    }
    // The data must be on the disk before the rename: otherwise a power loss can
    // leave the new name on an empty or partly written file.
    ok = ok && steps.Flush(file);
    ok = steps.Close(file) && ok;
    if (ok && steps.Rename(temp, path)) {
        return true;
    }
    steps.Remove(temp);
    return false;
}
