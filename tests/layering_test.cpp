// The source tree's layers, read from the includes: app folders form no
// circle, core stands on the platform alone, and only src/platform includes
// third-party libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
    std::string file;    // relative to src/
    std::string folder;  // first part of `file`
    std::string target;  // what is included
    bool quoted;
};

std::vector<Include> AllIncludes() {
    const fs::path src = fs::path(VP_TEST_DIR) / ".." / "src";
    const std::regex re(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    for (auto& e : fs::recursive_directory_iterator(src)) {
        auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::string rel = fs::relative(e.path(), src).string();
        std::string folder = rel.substr(0, rel.find('/'));
        std::ifstream in(e.path());
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, re)) out.push_back({rel, folder, m[2], m[1] == "\""});
    }
    return out;
}

std::string FolderOf(const std::string& target) {
    auto slash = target.find('/');
    return slash == std::string::npos ? std::string() : target.substr(0, slash);
}

TEST(Layering, AppFoldersFormNoCircle) {
    std::map<std::string, std::map<std::string, std::string>> edges;  // from -> to -> an example file
    for (auto& i : AllIncludes()) {
        std::string to = FolderOf(i.target);
        if (i.quoted && !to.empty() && to != i.folder && i.folder != "main.cpp") edges[i.folder].emplace(to, i.file);
    }
    // Depth-first search; a grey node met again closes a circle.
    std::map<std::string, int> colour;
    std::vector<std::string> path;
    std::string circle;
    std::function<void(const std::string&)> visit = [&](const std::string& n) {
        colour[n] = 1;
        path.push_back(n);
        for (auto& [to, file] : edges[n]) {
            if (!circle.empty()) break;
            if (colour[to] == 1) {
                // Each step with a file that makes it.
                path.push_back(to);
                for (auto it = std::find(path.begin(), path.end(), to); it + 1 != path.end(); ++it)
                    circle += *it + " -> " + it[1] + " (" + edges[*it][it[1]] + ")\n";
                path.pop_back();
            } else if (colour[to] == 0) {
                visit(to);
            }
        }
        path.pop_back();
        colour[n] = 2;
    };
    for (auto& [n, _] : edges)
        if (colour[n] == 0 && circle.empty()) visit(n);
    EXPECT_TRUE(circle.empty()) << circle;
}

TEST(Layering, CoreStandsOnThePlatformAlone) {
    for (auto& i : AllIncludes()) {
        if (i.folder != "core" || !i.quoted) continue;
        std::string to = FolderOf(i.target);
        EXPECT_TRUE(to == "core" || to == "platform") << i.file << " includes " << i.target;
    }
}

TEST(Layering, OnlyThePlatformIncludesThirdPartyLibraries) {
    // Headers of the libraries the platform wraps (nlohmann JSON is part of
    // the platform's own interface and allowed everywhere).
    const std::regex wrapped(R"(^(SDL.*|curl/.*|turbojpeg\.h|jpeglib\.h|png\.h|vorbis/.*|zip\.h|sqlite3\.h|alsa/.*|)"
                             R"(linux/videodev2\.h|libv4l2\.h|dlfcn\.h)$)");
    for (auto& i : AllIncludes())
        if (!i.quoted && i.folder != "platform")
            EXPECT_FALSE(std::regex_match(i.target, wrapped)) << i.file << " includes <" << i.target << ">";
}

}  // namespace
