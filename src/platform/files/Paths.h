#pragma once
// Where the app keeps its files: the private data dir, the cache dir and the
// read-only built-in resources (the assets/ folder, loaded by path without
// extension, e.g. "Photos/Def_Cat_Family" or "Sounds/Brother_EN").
#include <optional>
#include <string>
#include <vector>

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

}  // namespace vp
