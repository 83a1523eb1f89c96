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
bool Fail(std::string* error, const std::string& what, const std::string& path) {
    if (error) *error = what + " " + path + ": " + std::strerror(errno);
    return false;
}
}  // namespace

bool WriteAndSync(const std::string& path, std::string_view data, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create", path);
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail(error, "cannot write", path);
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    if (::fsync(fd) != 0) {
        Fail(error, "cannot flush", path);
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        Fail(error, "cannot close", path);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool SyncDir(const std::string& dir, std::string* error) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open directory", dir);
    bool ok = ::fsync(fd) == 0;
    if (!ok) Fail(error, "cannot flush directory", dir);
    ::close(fd);
    if (ok) Host::Durable();
    return ok;
}

FileBatch::~FileBatch() {
    if (!committed_) Discard();
}

std::string FileBatch::Add(const std::string& finalPath) {
    finals_.push_back(finalPath);
    return finalPath + ".part";
}

bool FileBatch::Stage(const std::string& finalPath, std::string_view data, std::string* error) {
    return WriteAndSync(Add(finalPath), data, error);
}

bool FileBatch::Commit(std::string* error) {
    std::set<std::string> dirs;
    for (const auto& f : finals_) {
        std::string tmp = f + ".part";
        if (::rename(tmp.c_str(), f.c_str()) != 0) {
            Fail(error, "cannot rename into", f);
            Discard();
            return false;
        }
        ++renamed_;
        dirs.insert(fs::path(f).parent_path().string());
    }
    for (const auto& d : dirs)
        if (!SyncDir(d.empty() ? "." : d, error)) {
            Discard();
            return false;
        }
    committed_ = true;
    return true;
}

void FileBatch::Discard() {
    for (size_t i = 0; i < finals_.size(); ++i) {
        ::unlink((finals_[i] + ".part").c_str());
        if (i < renamed_) ::unlink(finals_[i].c_str());
    }
    finals_.clear();
    renamed_ = 0;
}

}  // namespace vp
