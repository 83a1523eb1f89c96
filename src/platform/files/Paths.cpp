#include "platform/files/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace vp {
namespace {
std::string g_data;
std::string g_cache;
std::string g_root = VP_SOURCE_ASSETS;

std::string XdgDir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    if (v && *v) return std::string(v) + "/voicedphotos";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/" + fallback + "/voicedphotos";
}
}  // namespace

std::string Paths::DefaultDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
std::string Paths::DefaultCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

const std::string& Paths::DataDir() {
    if (g_data.empty()) SetDataDir(DefaultDataDir());
    return g_data;
}
const std::string& Paths::CacheDir() {
    if (g_cache.empty()) SetCacheDir(DefaultCacheDir());
    return g_cache;
}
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
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool WriteFileAtomic(const std::string& path, std::string_view data) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log::Error("Cannot write file: " + path);
            return false;
        }
        out.write(data.data(), std::streamsize(data.size()));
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
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool EnsureDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

}  // namespace vp
