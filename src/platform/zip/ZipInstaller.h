#pragma once
// Safe unpacking of a zip archive that came from outside (a content pack, an
// imported album). Every entry name is checked before anything is written:
// absolute paths, "..", backslashes, links, devices and encrypted entries are
// refused, and so is any path that would land outside the target. Sizes and
// the entry count are capped by what is actually inflated, not by what the
// archive claims, so a zip bomb stops early. The archive is unpacked into a
// staging folder first (each file synced to the disk) and moved into the
// target only once every entry came out whole. A file already at an entry's
// place is replaced only when the caller allows it; the old one is kept
// aside until the whole new set is in place and put back on any failure,
// and after a kill the next install (or Recover) puts it back. A refused or
// broken archive leaves the target as it was.
//
// Runs on any thread; it touches no engine object. Cancel and progress go
// through the options.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/Status.h"

namespace vp {

struct ZipLimits {
    uint64_t max_archive_bytes = uint64_t(512) << 20;  // the zip file itself
    uint64_t max_total_bytes = uint64_t(1) << 30;      // all entries inflated
    uint64_t max_entries = 20000;
};

struct ZipInstallOptions {
    ZipLimits limits;
    // Folder name under the target where entries are unpacked first; a stale
    // one from an interrupted run is removed before unpacking. The files an
    // install replaces wait in staging_name + "-old" until it is done.
    std::string staging_name = ".unpack";
    // Whether an entry (a file, or a folder without its "/") may be in the
    // archive at all; one refusal (with its reason) refuses the archive
    // whole. Empty: every safe name may.
    std::function<Status(const std::string& name)> accept;
    // Whether the file already at an entry's place may be replaced. Empty:
    // none may. A taken name that may not be replaced refuses the archive,
    // unless the file there has the entry's very bytes (then it stays).
    std::function<bool(const std::string& name)> may_replace;
    // Called with every file name once all are unpacked and checked, before
    // the first one moves; a failure refuses the archive.
    std::function<Status(const std::vector<std::string>& names)> before_moves;
    // Moves a file; std::filesystem::rename when empty (tests fail it).
    std::function<Status(const std::string& from, const std::string& to)> rename;
    // 0..1 over the inflated bytes; called on the unpacking thread.
    std::function<void(float)> progress;
    std::shared_ptr<std::atomic<bool>> cancel;
};

struct ZipInstallResult {
    bool ok = false;
    std::string error;               // one line naming the archive and the cause
    std::vector<std::string> files;  // entry paths installed, relative to the target
    uint64_t bytes = 0;              // inflated bytes written
};

class ZipInstaller {
public:
    // Unpacks the whole archive at `zipPath` into `targetDir` (created when
    // missing). All or nothing: on any failure nothing of the archive is
    // left under `targetDir` and every file it replaced is back. The
    // installed files and their folders are synced before it returns.
    static ZipInstallResult Install(const std::string& zipPath, const std::string& targetDir,
                                    const ZipInstallOptions& options = {});

    // Undoes an install that was killed while it moved files into place
    // (puts back what it replaced, removes what it added) and removes the
    // staging folders. Install runs it first; a caller may run it at start.
    static void Recover(const std::string& targetDir, const std::string& stagingName = ".unpack");

    // True when `name` is a relative path of plain parts: not empty, no
    // leading "/", no drive letter, no backslash, no "." or ".." part, no
    // control character. Otherwise failed with what is wrong.
    static Status IsSafeEntryName(std::string_view name);
};

}  // namespace vp
