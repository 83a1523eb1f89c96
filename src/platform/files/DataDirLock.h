#pragma once
// One process per data dir: an advisory lock (flock) on a file in the data
// dir, held from start-up to exit. A second process on the same data dir (a
// window, a script, a family command) would otherwise clean up the first
// one's files in flight, or write a library the first then overwrites. The
// kernel drops the lock with the process, however it ends.
#include <string>

namespace vp {

class DataDirLock {
public:
    // The lock file's name inside the data dir.
    static constexpr const char* kFileName = ".voicedphotos.lock";

    enum class Result {
        Held,         // this process holds it
        InUse,        // another process holds it
        Unavailable,  // no lock file can be made or opened (a read-only dir)
    };
    // Takes the lock of `dir` for this process (a dir already held is kept;
    // another one held before is let go). The reason in `error` unless Held.
    static Result Acquire(const std::string& dir, std::string* error);
    static void Release();
    // Whether this process holds the lock of `dir`.
    static bool Holds(const std::string& dir);
};

}  // namespace vp
