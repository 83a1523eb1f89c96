#pragma once
// Safe unpacking of a zip archive that came from outside (a content pack, an
// imported album). Every entry name is checked before anything is written:
// absolute paths, "..", backslashes, links, devices and encrypted entries are
// refused, and so is any path that would land outside the target. Sizes and
// the entry count are capped by what is actually inflated, not by what the
// archive claims, so a zip bomb stops early. The archive is unpacked into a
// staging folder first and moved into the target only once every entry came
// out whole; a refused or broken archive leaves the target as it was.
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

namespace vp {

struct ZipLimits {
    uint64_t max_archive_bytes = uint64_t(512) << 20;  // the zip file itself
    uint64_t max_total_bytes = uint64_t(1) << 30;      // all entries inflated
    uint64_t max_entries = 20000;
};

struct ZipInstallOptions {
    ZipLimits limits;
    // Folder name under the target where entries are unpacked first; a stale
    // one from an interrupted run is removed before unpacking.
    std::string staging_name = ".unpack";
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
    // missing), replacing files of the same names. All or nothing: on any
    // failure nothing of the archive is left under `targetDir`.
    static ZipInstallResult Install(const std::string& zipPath, const std::string& targetDir,
                                    const ZipInstallOptions& options = {});

    // True when `name` is a relative path of plain parts: not empty, no
    // leading "/", no drive letter, no backslash, no "." or ".." part, no
    // control character. `why` says what is wrong otherwise.
    static bool IsSafeEntryName(std::string_view name, std::string* why = nullptr);
};

}  // namespace vp
