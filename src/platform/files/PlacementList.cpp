// One relative path a line; a list whose last line is cut off (a kill while
// it was written) names files that were not placed yet.
#include "platform/files/PlacementList.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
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
    // Walking a path with a trailing slash, such as "Photos/", gives an empty last part, so only
    // names like "Photos/a.jpg" pass.
    for (const auto& part : fs::path(rel))
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}


// The process id separates processes, the clock separates moments, and the counter separates two
// calls within one clock tick, also from different threads.
std::string UniqueName() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" + std::to_string(counter++);
}

// "<base>.XXXXXX" with six letters or digits: the zip library's temporary.
bool IsTemporaryOf(const std::string& name, const std::string& base) {
    // The 7 is the dot plus six characters: for "album.zip" (9) only names of 16 characters can
    // match.
    if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    for (size_t i = base.size() + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

Result<std::string> PlacementList::Write(const std::string& dataDir, const std::vector<std::string>& paths) {
    const std::string dir = dataDir + "/" + kFolder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return Result<std::string>::Fail("cannot create the folder " + dir);
    std::string text;
    const std::string prefix = dataDir + "/";
    for (const std::string& p : paths) {
        // Paths outside the data dir are left out without an error. With dataDir "/d",
        // "/d/Photos/a.jpg" is listed as "Photos/a.jpg".
        if (p.compare(0, prefix.size(), prefix) != 0) continue;
        text += p.substr(prefix.size());
        text += '\n';
    }
    const std::string list = dir + "/" + UniqueName() + ".list";
    if (Status written = WriteAndSync(list, text); !written) return written;
    // If the folder cannot be synced, the list is removed again, so a failure leaves the caller no
    // list to look after.
    if (Status synced = SyncDir(dir); !synced) {
        std::remove(list.c_str());
        return synced;
    }
    return list;
}


Result<std::string> PlacementList::WriteExport(const std::string& dataDir, const std::string& target) {
    const std::string dir = dataDir + "/" + kFolder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string entry = dir + "/" + UniqueName() + ".export";
    std::error_code abs;
    // Absolute, because the start that cleans up may run from another working directory. The
    // newline written after it marks the entry as complete.
    const std::string full = fs::absolute(target, abs).string();
    if (Status written = WriteAndSync(entry, full + "\n"); !written) return written;
    return entry;
}

// An empty path means there is no list to remove. A list already gone is no error either, since
// fs::remove reports that without setting `ec`.
void PlacementList::Remove(const std::string& listPath) {
    if (listPath.empty()) return;
    std::error_code ec;
    fs::remove(listPath, ec);
    if (ec) Log::Warning("Cannot remove the placement list " + listPath + ": " + ec.message());
}

// `named` is asked for each listed path and must already know the stored records: a false answer
// deletes the file.
int PlacementList::RemoveLeftovers(const std::string& dataDir, const std::function<bool(const std::string&)>& named) {
    const std::string dir = dataDir + "/" + kFolder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string list = entry.path().string();
        if (entry.path().extension() == ".export") {
            auto target = ReadWholeFile(list);
            // Without the final newline the target path may be cut short, and a shortened name
            // could point at other files. Such an entry is dropped without a search.
            if (target && !target->empty() && target->back() == '\n') {
                const fs::path t(target->substr(0, target->size() - 1));
                const std::string base = t.filename().string();
                std::error_code dirEc;
                // Only the target's own folder is searched, not those below it. If it no longer
                // exists, the error code makes the range empty.
                for (const auto& e : fs::directory_iterator(t.parent_path(), dirEc)) {
                    std::error_code rm;
                    if (IsTemporaryOf(e.path().filename().string(), base) && fs::remove(e.path(), rm)) ++removed;
                }
            }
            fs::remove(list, ec);
            continue;
        }
        if (entry.path().extension() != ".list") continue;
        auto text = ReadWholeFile(list);
        // A list that cannot be read stays for a later start, as its files are still unknown.
        if (!text) continue;
        std::istringstream lines(*text);
        std::string rel;
        while (std::getline(lines, rel)) {
            if (!IsInside(rel) || named(rel)) continue;
            std::error_code rm;
            // fs::remove returns false for a file that was never placed, so the count covers real
            // removals only.
            if (fs::remove(dataDir + "/" + rel, rm)) ++removed;
        }
        fs::remove(list, ec);
    }
    if (removed > 0)
        Log::Info("Removed " + std::to_string(removed) + " file(s) that an interrupted save placed but no record names");
    return removed;
}

}  // namespace vp
