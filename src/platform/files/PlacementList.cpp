// One relative path a line; a list whose last line is cut off (a kill while
// it was written) names files that were not placed yet.
#include "platform/files/PlacementList.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "platform/files/DurableFile.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace vp {
namespace {

// A path inside the data dir, relative, without "." or ".." parts.
bool IsInside(const std::string& rel) {
    if (rel.empty() || rel.front() == '/') return false;
    for (const auto& part : fs::path(rel))
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

}  // namespace

std::optional<std::string> PlacementList::Write(const std::string& dataDir, const std::vector<std::string>& paths,
                                                std::string* error) {
    static std::atomic<unsigned> counter{0};
    const std::string dir = dataDir + "/" + kFolder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        if (error) *error = "cannot create the folder " + dir;
        return std::nullopt;
    }
    std::string text;
    const std::string prefix = dataDir + "/";
    for (const std::string& p : paths) {
        if (p.compare(0, prefix.size(), prefix) != 0) continue;
        text += p.substr(prefix.size());
        text += '\n';
    }
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::string list = dir + "/" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
                             std::to_string(counter++) + ".list";
    if (!WriteAndSync(list, text, error)) return std::nullopt;
    if (!SyncDir(dir, error)) {
        std::remove(list.c_str());
        return std::nullopt;
    }
    return list;
}

void PlacementList::Remove(const std::string& listPath) {
    if (listPath.empty()) return;
    std::error_code ec;
    fs::remove(listPath, ec);
    if (ec) Log::Warning("Cannot remove the placement list " + listPath + ": " + ec.message());
}

int PlacementList::RemoveLeftovers(const std::string& dataDir, const std::function<bool(const std::string&)>& named) {
    const std::string dir = dataDir + "/" + kFolder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string list = entry.path().string();
        if (entry.path().extension() != ".list") continue;
        auto text = ReadWholeFile(list);
        if (!text) continue;
        std::istringstream lines(*text);
        std::string rel;
        while (std::getline(lines, rel)) {
            if (!IsInside(rel) || named(rel)) continue;
            std::error_code rm;
            if (fs::remove(dataDir + "/" + rel, rm)) ++removed;
        }
        fs::remove(list, ec);
    }
    if (removed > 0)
        Log::Info("Removed " + std::to_string(removed) + " file(s) that an interrupted save placed but no record names");
    return removed;
}

}  // namespace vp
