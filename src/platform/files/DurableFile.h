#pragma once
// Files that must survive a crash: written under a temporary name, flushed
// to the disk, and only then renamed into place (with the directory flushed
// too), so a reader sees the old state or the whole new file, never a part.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/Status.h"

namespace vp {

// Writes `data` to `path` and flushes it to the disk (no rename). Failed with
// the reason; a half-written file is removed.
Status WriteAndSync(const std::string& path, std::string_view data);
// Flushes a directory entry list (after a rename or a create).
Status SyncDir(const std::string& dir);

// A group of new files (fresh names) written as one step: each is staged under
// "<path>.part", then Commit renames them all into place. A group that is
// dropped before Commit, or whose Commit fails, removes what it wrote.
class FileBatch {
public:
    FileBatch() = default;
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;
    ~FileBatch();

    // The temporary name to write `finalPath` under; the caller writes and
    // syncs it (or calls Stage).
    std::string Add(const std::string& finalPath);
    Status Stage(const std::string& finalPath, std::string_view data);
    Status Commit();
    // Removes the group's staged files and those it already renamed.
    void Discard();

    const std::vector<std::string>& paths() const { return finals_; }

private:
    std::vector<std::string> finals_;
    size_t renamed_ = 0;
    bool committed_ = false;
};

}  // namespace vp
