// POSIX write + fsync + rename.
#include "platform/files/DurableFile.h"

#include "platform/host/Host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

namespace vp {
namespace fs = std::filesystem;

namespace {
Status Fail(const std::string& what, const std::string& path) {
    // Reads errno, so it must be called straight after the failed call, before a close or unlink
    // can change it.
    return Status::Fail(what + " " + path + ": " + std::strerror(errno));
}
}  // namespace

Status WriteAndSync(const std::string& path, std::string_view data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail("cannot create", path);
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // With bytes left, a return of 0 counts as a failure too; otherwise the loop could spin.
        if (n <= 0) {
            Status failed = Fail("cannot write", path);
            ::close(fd);
            ::unlink(path.c_str());
            return failed;
        }
        // A write may take only a part: if 4096 of 10000 bytes go, the loop carries on with 5904.
        p += n;
        left -= size_t(n);
    }
    if (::fsync(fd) != 0) {
        Status failed = Fail("cannot flush", path);
        ::close(fd);
        ::unlink(path.c_str());
        return failed;
    }
    if (::close(fd) != 0) {
        Status failed = Fail("cannot close", path);
        ::unlink(path.c_str());
        return failed;
    }
    return Status::Ok();
}

Status SyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail("cannot open directory", dir);
    Status done = ::fsync(fd) == 0 ? Status::Ok() : Fail("cannot flush directory", dir);
    ::close(fd);
    if (done) Host::Durable();
    return done;
}

FileBatch::~FileBatch() {
    if (!committed_) Discard();
}

std::string FileBatch::Add(const std::string& finalPath) {
    // Recorded before anything is written, so Discard can remove the temporary file even if
    // writing stops halfway.
    finals_.push_back(finalPath);
    return finalPath + ".part";
}

Status FileBatch::Stage(const std::string& finalPath, std::string_view data) {
    return WriteAndSync(Add(finalPath), data);
}

// Only names and directories are handled here; the contents must have been flushed before.
Status FileBatch::Commit() {
    std::set<std::string> dirs;
    for (const auto& f : finals_) {
        std::string tmp = f + ".part";
        if (::rename(tmp.c_str(), f.c_str()) != 0) {
            Status failed = Fail("cannot rename into", f);
            Discard();
            return failed;
        }
        // Renames go in list order, so the first renamed_ entries of finals_ are those already in
        // place.
        ++renamed_;
        dirs.insert(fs::path(f).parent_path().string());
    }
    for (const auto& d : dirs)
        if (Status synced = SyncDir(d.empty() ? "." : d); !synced) {
            Discard();
            return synced;
        }
    committed_ = true;
    return Status::Ok();
}

void FileBatch::Discard() {
    for (size_t i = 0; i < finals_.size(); ++i) {
        ::unlink((finals_[i] + ".part").c_str());
        // If the second of three renames failed, renamed_ is 1: the temporary names and the first
        // final one are removed. This is why final names must be fresh: a file replaced by a
        // rename cannot come back.
        if (i < renamed_) ::unlink(finals_[i].c_str());
    }
    finals_.clear();
    renamed_ = 0;
}

}  // namespace vp
