// flock on "<data dir>/.voicedphotos.lock", opened close-on-exec so that
// child processes (the picture chooser) never inherit it.
#include "platform/files/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace vp {
namespace {
// Guards the descriptor and the dir name together, which must change as a pair.
std::mutex g_mutex;
int g_fd = -1;
std::string g_dir;
}  // namespace

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::string* error) {
    std::lock_guard lock(g_mutex);
    if (g_fd >= 0 && g_dir == dir) return Result::Held;
    // The old lock goes before the new one is tried, so a failure below leaves this process
    // holding none.
    if (g_fd >= 0) {
        ::close(g_fd);
        g_fd = -1;
        g_dir.clear();
    }
    const std::string path = dir + "/" + kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A read-only data dir: a lock file made earlier still locks.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        const int e = errno;
        ::close(fd);
        // With LOCK_NB, flock fails with this code when the lock is held elsewhere, instead of
        // waiting.
        if (e == EWOULDBLOCK) {
            if (error) *error = "the data dir " + dir + " is in use by another voicedphotos process";
            return Result::InUse;
        }
        if (error) *error = "cannot lock " + path + ": " + std::strerror(e);
        return Result::Unavailable;
    }
    // The descriptor stays open, since closing it would drop the lock.
    g_fd = fd;
    g_dir = dir;
    return Result::Held;
}

void DataDirLock::Release() {
    std::lock_guard lock(g_mutex);
    if (g_fd >= 0) ::close(g_fd);
    g_fd = -1;
    g_dir.clear();
}

bool DataDirLock::Holds(const std::string& dir) {
    std::lock_guard lock(g_mutex);
    // Names are compared as text, so another spelling of the same dir counts as not held.
    return g_fd >= 0 && g_dir == dir;
}

}  // namespace vp
