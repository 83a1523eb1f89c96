// The recorder's WAV writer: reserve the header, write the samples in one
// go, then fill the header in from the file's real length.
#include "recorder/SaveWaw.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files/DurableFile.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace {

void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool Fail(std::string* error, const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

std::string SaveWaw::WithExtension(const std::string& filename) {
    std::string lower = filename;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".wav") == 0) return filename;
    return filename + ".wav";
}

std::string SaveWaw::PathFor(const std::string& filename) {
    return (std::filesystem::path(vp::Paths::DataDir() + "/Sounds/") / WithExtension(filename)).string();
}

bool SaveWaw::CreateEmpty(int fd, std::string* error) {
    const uint8_t zeros[HEADER_SIZE] = {};
    return WriteAll(fd, zeros, HEADER_SIZE) || Fail(error, "cannot reserve the header");
}

bool SaveWaw::ConvertAndWrite(int fd, const vp::AudioClip& clip, std::string* error) {
    const std::vector<float>& data = clip.data();
    const size_t n = clip.samples() * size_t(std::max(clip.channels(), 1));
    std::vector<uint8_t> bytes(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // Out-of-range values (and NaN) are clamped instead of wrapping
        // round to the opposite sign as a bare 16-bit cut would.
        float v = std::isfinite(data[i]) ? std::clamp(data[i], -1.f, 1.f) : 0.f;
        Put16(&bytes[i * 2], uint16_t(int16_t(v * 32767.0f)));
    }
    return WriteAll(fd, bytes.data(), bytes.size()) || Fail(error, "cannot write the samples");
}

bool SaveWaw::WriteHeader(int fd, const vp::AudioClip& clip, std::string* error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Fail(error, "cannot read the file length");
    const uint32_t channels = uint32_t(std::max(clip.channels(), 1));
    const uint32_t rate = uint32_t(std::max(clip.frequency(), 0));
    const uint32_t dataBytes = uint32_t(clip.samples() * channels * 2);
    uint8_t h[HEADER_SIZE];
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, uint32_t(st.st_size) - 8);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, uint16_t(channels));
    Put32(h + 24, rate);
    Put32(h + 28, rate * channels * 2);
    Put16(h + 32, uint16_t(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
    if (::lseek(fd, 0, SEEK_SET) != 0) return Fail(error, "cannot seek to the header");
    return WriteAll(fd, h, HEADER_SIZE) || Fail(error, "cannot write the header");
}

bool SaveWaw::WriteFile(const std::string& path, const vp::AudioClip& clip, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, ("cannot create " + path).c_str());
    bool ok = CreateEmpty(fd, error) && ConvertAndWrite(fd, clip, error) && WriteHeader(fd, clip, error);
    if (ok && ::fsync(fd) != 0) ok = Fail(error, "cannot flush the file");
    if (::close(fd) != 0 && ok) ok = Fail(error, "cannot close the file");
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool SaveWaw::Save(const std::string& filename, const vp::AudioClip& clip) {
    const std::string path = PathFor(filename);
    const std::string dir = std::filesystem::path(path).parent_path().string();
    std::string error;
    if (!vp::EnsureDir(dir)) {
        vp::Log::Error("Cannot create the folder " + dir);
        return false;
    }
    const std::string tmp = path + ".part";
    if (!WriteFile(tmp, clip, &error)) {
        vp::Log::Error("Cannot save " + path + ": " + error);
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Fail(&error, "cannot rename");
        ::unlink(tmp.c_str());
        vp::Log::Error("Cannot save " + path + ": " + error);
        return false;
    }
    vp::SyncDir(dir, nullptr);
    return true;
}
