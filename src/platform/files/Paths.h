#pragma once
// Where the app keeps its files: the private data dir, the cache dir and the
// read-only built-in resources (the assets/ folder, loaded by path without
// extension, e.g. "Photos/Def_Cat_Family" or "Sounds/Brother_EN").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/Status.h"

namespace vp {

class Paths {
public:
    static const std::string& DataDir();
    static const std::string& CacheDir();
    static void SetDataDir(std::string dir);   // created when missing
    static void SetCacheDir(std::string dir);  // created when missing
    // XDG defaults: $XDG_DATA_HOME/voicedphotos, $XDG_CACHE_HOME/voicedphotos.
    static std::string DefaultDataDir();
    static std::string DefaultCacheDir();
};

class BuiltinResources {
public:
    static const std::string& Root();
    static void SetRoot(std::string dir);
    // Full path of the first existing file `path` + one of `exts` (in order,
    // "" meaning the bare path); nullopt when none exists.
    static std::optional<std::string> Find(const std::string& path,
                                           const std::vector<std::string>& exts);
    // Whole text of "path" (tried as is, then with ".txt" and ".json").
    static std::optional<std::string> ReadText(const std::string& path);
};

bool FileExists(const std::string& path);
std::optional<std::string> ReadWholeFile(const std::string& path);
// Writes through a temporary file and a rename, so a crash or a full disk
// never leaves a half-written file in place. False (and a log line) on failure.
bool WriteFileAtomic(const std::string& path, std::string_view data);
bool EnsureDir(const std::string& dir);

// Keeps `data` as a new file "`stem`.N`ext`" in `dir` (N = 1, 2, ...), made
// with O_EXCL and synced, so an earlier copy is never overwritten. When a
// copy with the same bytes is already there, its path is returned instead
// of writing another. nullopt (and a log line) when nothing could be kept.
std::optional<std::string> KeepNumberedCopy(const std::string& dir, const std::string& stem,
                                            const std::string& ext, std::string_view data);

// Renames `path` to `path` + "." + `tag` + ".N" with the first N that is
// free, never replacing an existing file. The new path, or the reason (also
// logged) it could not be moved.
Result<std::string> MoveAside(const std::string& path, const std::string& tag);

// Removes what interrupted writes leave behind under `dir` (recursively):
// the URL loader's "NAME.part.XXXXXX" and WriteFileAtomic's "NAME.part".
// Returns how many files went. Run at start, before any load begins.
int RemoveInterruptedDownloads(const std::string& dir);

}  // namespace vp
