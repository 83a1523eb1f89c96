/*
 * Settles which folders the app reads and writes, and holds the file operations built to survive a
 * kill or a full disk. Data and cache folders are chosen on first request unless a setter ran
 * earlier, and are created at that moment. Writers either build a ".part" file and rename it over
 * the target, or create a numbered name exclusively, so existing content is replaced whole or not
 * at all. The cleanup at the end recognises those ".part" names and deletes leftovers.
 */
#include "platform/files/Paths.h"

#include "platform/host/Host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <system_error>

#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace vp {
namespace {
// Empty means not chosen yet: DataDir() and CacheDir() test for that and fill in the default.
std::string g_data;
std::string g_cache;

// The built-in resources sit by the executable: installed, in
// <prefix>/share/voicedphotos/assets beside <prefix>/bin; in the build
// folder, in its assets link. No source path is compiled in.
std::string DefaultRoot() {
    std::error_code ec;
    // Resolves symbolic links, so an app started through a link still looks beside its real
    // binary: /usr/bin/x gives /usr/bin/../share/voicedphotos/assets, returned in canonical form.
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) return "assets";
    const fs::path dir = exe.parent_path();
    for (const fs::path& candidate : {dir / ".." / "share" / "voicedphotos" / "assets", dir / "assets"})
        if (fs::is_directory(candidate, ec)) return fs::canonical(candidate, ec).string();
    // Neither folder exists; a path is returned all the same, and lookups below it then find
    // nothing.
    return (dir / "assets").string();
}
// Computed during static initialisation, before main; SetRoot can replace it later.
std::string g_root = DefaultRoot();

std::string XdgDir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    // A variable set to an empty text counts as unset. With HOME=/home/a and no XDG_DATA_HOME, the
    // data dir becomes /home/a/.local/share/voicedphotos.
    if (v && *v) return std::string(v) + "/voicedphotos";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/" + fallback + "/voicedphotos";
}
}  // namespace

std::string Paths::DefaultDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
std::string Paths::DefaultCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

const std::string& Paths::DataDir() {
    // The first call therefore touches the disk: the setter creates the folder and stores its
    // absolute form.
    if (g_data.empty()) SetDataDir(DefaultDataDir());
    return g_data;
}
const std::string& Paths::CacheDir() {
    if (g_cache.empty()) SetCacheDir(DefaultCacheDir());
    return g_cache;
}
// Trailing slashes go first, except that "/" itself stays. The path is made absolute against the
// current working directory now, so a later change of directory does not move the data.
void Paths::SetDataDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    EnsureDir(dir);
    g_data = fs::absolute(dir).lexically_normal().string();
}
void Paths::SetCacheDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    EnsureDir(dir);
    g_cache = fs::absolute(dir).lexically_normal().string();
}

const std::string& BuiltinResources::Root() { return g_root; }
void BuiltinResources::SetRoot(std::string dir) { g_root = std::move(dir); }

// The test for ".." is on the text, not on path parts, so a harmless name such as "a..b" is
// refused too. The order of `exts` decides which file wins when several exist.
std::optional<std::string> BuiltinResources::Find(const std::string& path,
                                                  const std::vector<std::string>& exts) {
    // Resource paths are relative names chosen by the app; refuse anything
    // that would climb out of the asset folder.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos)
        return std::nullopt;
    for (const auto& e : exts) {
        std::string p = g_root + "/" + path + e;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> BuiltinResources::ReadText(const std::string& path) {
    auto p = Find(path, {"", ".txt", ".json"});
    if (!p) return std::nullopt;
    return ReadWholeFile(*p);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file inserts nothing and marks only `ss` as failed, not `in`, so the result is an
    // empty string rather than nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool WriteFileAtomic(const std::string& path, std::string_view data) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Placed beside the target so the rename stays within one file system; the suffix is the one
    // IsInterruptedWrite looks for after a kill.
    std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log::Error("Cannot write file: " + path);
            return false;
        }
        out.write(data.data(), std::streamsize(data.size()));
        // Pushes buffered bytes to the system before the check, so that a full disk shows here and
        // not after the rename. The block's end then closes the stream.
        out.flush();
        if (!out) {
            Log::Error("Cannot write file (disk full?): " + path);
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        Log::Error("Cannot replace file: " + path + ": " + ec.message());
        // Reuses `ec`, which is why the reason is logged first.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool EnsureDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories also returns false for a folder that already exists, so the answer comes
    // from looking at the result.
    return fs::is_directory(dir, ec);
}

namespace {

// True only when every byte was taken and fsync succeeded. Empty data goes straight to the fsync.
bool WriteAllAndSync(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        // A write may take fewer bytes than asked: if 3 of 5 go, `done` is 3 and the next round
        // offers the last 2. A signal's interruption is retried, while zero counts as failure so
        // the loop cannot spin.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return ::fsync(fd) == 0;
}

// "NAME.part" or "NAME.part.XXXXXX" (six characters from mkstemp).
bool IsInterruptedWrite(const std::string& name) {
    const size_t at = name.rfind(".part");
    if (at == std::string::npos || at == 0) return false;
    // What follows ".part": for "a.jpg.part" it is 10 - 5 - 5 = 0, for "a.jpg.part.x1Y2z3" 17 - 5
    // - 5 = 7 with a dot first. "a.partial" leaves 3 and is kept.
    const size_t rest = name.size() - at - 5;
    return rest == 0 || (rest == 7 && name[at + 5] == '.');
}

}  // namespace

std::optional<std::string> KeepNumberedCopy(const std::string& dir, const std::string& stem,
                                            const std::string& ext, std::string_view data) {
    if (!EnsureDir(dir)) {
        Log::Error("Cannot keep a copy in " + dir + ": the folder cannot be made");
        return std::nullopt;
    }
    for (int n = 1; n < 10000; ++n) {
        const std::string path = dir + "/" + stem + "." + std::to_string(n) + ext;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Only a taken name leads on to the next number; another error, such as a missing
            // permission, would repeat for each of them.
            if (errno != EEXIST) break;
            auto old = ReadWholeFile(path);
            if (old && *old == data) return path;
            continue;
        }
        const bool ok = WriteAllAndSync(fd, data);
        // close comes first in the condition so the descriptor is released even when the write
        // failed.
        if (::close(fd) == 0 && ok) return path;
        std::remove(path.c_str());
        Log::Error("Cannot keep a copy as " + path + " (disk full?)");
        return std::nullopt;
    }
    Log::Error("Cannot keep a copy in " + dir + ": " + std::strerror(errno));
    return std::nullopt;
}

namespace {
// `from` copied to the new name `to` and synced: 0, or the errno (EEXIST
// when `to` is taken). A half-written copy is removed.
int CopyExclusive(const std::string& from, const std::string& to) {
    auto data = ReadWholeFile(from);
    // Streams need not set errno, and returning 0 here would read as success to MoveAside, which
    // then unlinks the source.
    if (!data) return errno ? errno : EIO;
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    const bool ok = WriteAllAndSync(fd, *data);
    // Taken before close, which may change errno.
    const int err = ok ? 0 : (errno ? errno : EIO);
    if (::close(fd) != 0 || !ok) {
        ::unlink(to.c_str());
        return err ? err : EIO;
    }
    return 0;
}
}  // namespace

// For "lib.json" and the tag "old" the names tried are "lib.json.old.1", "lib.json.old.2" and so
// on. In the link and copy steps the old name goes only after the new one exists.
Result<std::string> MoveAside(const std::string& path, const std::string& tag) {
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = path + "." + tag + "." + std::to_string(n);
        // A rename that refuses to replace; where the file system lacks it, a
        // hard link does the same (it fails on an existing name); where that
        // fails too (a browser's file system), a copy made with O_EXCL.
        if (Host::RenameNoReplace(path, aside) == 0) return aside;
        if (errno == EEXIST) continue;
        // These two mean the call is not supported here, so the link is tried; other errors end
        // the search.
        if (errno != EINVAL && errno != ENOSYS) break;
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EXDEV) break;
        const int copied = CopyExclusive(path, aside);
        if (copied == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (copied == EEXIST) continue;
        // Hands the copy's error to the message after the loop, which reads errno.
        errno = copied;
        break;
    }
    const std::string why = "Cannot move " + path + " aside: " + std::strerror(errno);
    Log::Error(why);
    return Result<std::string>::Fail(why);
}

int RemoveInterruptedDownloads(const std::string& dir) {
    std::error_code ec;
    int removed = 0;
    // A missing folder sets `ec`, so the loop does not start and the count stays 0.
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !IsInterruptedWrite(it->path().filename().string())) continue;
        // Separate from `ec`, which the loop tests: one file that cannot be removed must not end
        // the walk.
        std::error_code rm;
        if (fs::remove(it->path(), rm)) ++removed;
        else Log::Warning("Cannot remove the interrupted download " + it->path().string() + ": " + rm.message());
    }
    if (removed > 0)
        Log::Info("Removed " + std::to_string(removed) + " file(s) of interrupted downloads under " + dir);
    return removed;
}

}  // namespace vp
