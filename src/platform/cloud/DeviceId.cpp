/*
 * Serves one random id per data directory: Get answers from memory while the directory is
 * unchanged, and otherwise reads the stored file, making a new id when its text fails the format
 * check.
 */
#include "platform/cloud/DeviceId.h"

#include <cstdio>
#include <random>

#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace vp {
namespace {
std::string g_cached;
std::string g_cachedDir;

bool IsId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string MakeId() {
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char buf[9];
        // Zero padding keeps each part at eight digits (0x1f becomes "0000001f"), so four parts
        // give the 32 that IsId demands.
        std::snprintf(buf, sizeof buf, "%08x", unsigned(rd()));
        id += buf;
    }
    return id;
}
}  // namespace

std::string DeviceId::Get() {
    const std::string& dir = Paths::DataDir();
    // The id belongs to one data directory, so a cached value counts only while that directory is
    // still the current one.
    if (!g_cached.empty() && g_cachedDir == dir) return g_cached;
    std::string path = dir + "/device_id";
    std::string id;
    if (auto text = ReadWholeFile(path)) {
        id = *text;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    }
    if (!IsId(id)) {
        id = MakeId();
        if (!WriteFileAtomic(path, id + "\n")) Log::Warning("Cannot store the device id; it holds for this run only");
    }
    g_cached = id;
    g_cachedDir = dir;
    return id;
}

void DeviceId::ResetCache() {
    g_cached.clear();
    g_cachedDir.clear();
}

}  // namespace vp
