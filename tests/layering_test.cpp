// The source tree's layers, checked against the tables the build uses:
// src/layers.txt (each app folder's library links exactly its line) and
// src/platform/layers.txt (the platform's folders). Every include form is
// read (quoted, angled, __has_include, and ones the checker cannot read),
// resolved as the compiler would, and checked: an app folder includes only
// the folders its line names, the platform no app folder, and only the
// platform third-party headers (their folders asked from pkg-config). The
// checker is run on a planted tree first, so a checker that misses a kind
// of violation fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Folder -> the folders it may include, in the table's order.
struct Table {
    // A folder whose line names nothing still has an entry here, with an empty set. The checks
    // rely on that: a missing key means the folder has no line at all, which gets its own message.
    std::map<std::string, std::set<std::string>> uses;
    // Kept beside the map because the map sorts by name, while the test of the app table needs
    // each line's position in the file.
    std::vector<std::string> order;
};

// The first word of a line is the folder and the rest are what it may include: "a b\nd\n" gives a
// -> {b} and d -> {}. Only a '#' in the first column marks a comment; later in a line it would be
// read as a word.
Table ParseTable(const std::string& text) {
    Table t;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string folder, used;
        if (!(words >> folder)) continue;
        t.order.push_back(folder);
        // Indexing creates the entry before any used folder is read, so a line with one word still
        // registers its folder. A second line for the same folder adds to the first one's set.
        auto& set = t.uses[folder];
        while (words >> used) set.insert(used);
    }
    return t;
}

// A file that cannot be opened gives an empty table rather than an error. It shows up later, when
// folders are reported as having no line.
Table ReadTable(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return ParseTable(text.str());
}

// The C++ standard library: the only angled headers outside the platform,
// with JSON, which is part of the platform's own interface.
const std::set<std::string>& StandardHeaders() {
    // Names match by exact spelling, so C forms such as unistd.h are not in the set and are
    // reported outside the platform. CheckOne looks here only after the name was not found in the
    // source tree.
    static const std::set<std::string> names = {
        "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "cassert", "cctype", "cerrno",
        "cfenv", "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath", "compare",
        "complex", "concepts", "condition_variable", "coroutine", "csetjmp", "csignal", "cstdarg", "cstddef",
        "cstdint", "cstdio", "cstdlib", "cstring", "ctime", "cuchar", "cwchar", "cwctype", "deque",
        "exception", "execution", "filesystem", "format", "forward_list", "fstream", "functional", "future",
        "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream", "iterator", "latch", "limits",
        "list", "locale", "map", "memory", "memory_resource", "mutex", "new", "numbers", "numeric",
        "optional", "ostream", "queue", "random", "ranges", "ratio", "regex", "scoped_allocator", "semaphore",
        "set", "shared_mutex", "source_location", "span", "sstream", "stack", "stdexcept", "stop_token",
        "streambuf", "string", "string_view", "syncstream", "system_error", "thread", "tuple", "type_traits",
        "typeindex", "typeinfo", "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector",
        "version", "experimental/coroutine", "nlohmann/json.hpp", "nlohmann/json_fwd.hpp"};
    return names;
}

// The header folders pkg-config names for the platform's libraries (their
// -I folders and include dirs).
std::vector<fs::path> PackageHeaderFolders(const std::string& packages) {
    std::vector<fs::path> out;
    // Returns what pkg-config prints, or an empty string if it cannot be run; its error text is
    // dropped. With no folders found, CheckOne still reports a library header, only with the other
    // wording.
    auto ask = [&](const std::string& args) {
        std::string cmd = "pkg-config " + args + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return std::string();
        std::string text;
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        pclose(p);
        return text;
    };
    std::istringstream flags(ask("--cflags-only-I " + packages));
    for (std::string w; flags >> w;)
        if (w.rfind("-I", 0) == 0) out.emplace_back(w.substr(2));
    std::istringstream names(packages);
    // The include folder is asked for separately, one package at a time, because pkg-config leaves
    // system folders such as /usr/include out of its -I flags.
    for (std::string pkg; names >> pkg;) {
        std::string dir = ask("--variable=includedir " + pkg);
        while (!dir.empty() && (dir.back() == '\n' || dir.back() == ' ')) dir.pop_back();
        if (!dir.empty()) out.emplace_back(dir);
    }
    // Sorted first because unique removes only neighbouring duplicates, and several packages often
    // share a folder.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// "platform/engine/X.h" -> "platform/engine", "core/X.h" -> "core",
// "main.cpp" -> "".
std::string OwnerOf(const std::string& rel) {
    // A folder of the app owns everything below it, at any depth. Under platform the second level
    // is the owner: in "platform/engine/X.h" the slashes are at 8 and 15, so the first 15
    // characters are kept. A file directly in platform belongs to plain "platform".
    auto first = rel.find('/');
    if (first == std::string::npos) return "";
    std::string top = rel.substr(0, first);
    if (top != "platform") return top;
    auto second = rel.find('/', first + 1);
    return second == std::string::npos ? "platform" : rel.substr(0, second);
}

// Violations walks the tree and finds the includes, CheckOne resolves one include to a file, and
// CheckEdge judges the pair of folders. It is filled by brace lists in field order, and the two
// tables have the same type, so swapping them would still compile.
struct Checker {
    fs::path src;
    // The app table is keyed by names like "core". The platform table's keys lack the "platform/"
    // prefix that OwnerOf returns, so CheckEdge strips it before the lookup.
    Table app, platform;
    // Used only to word a message; whether an include is a violation never depends on it.
    std::vector<fs::path> packageFolders;

    // Reads lines as text, without preprocessing, so an include in an inactive #if branch is
    // checked too. The walk's order is unspecified, so callers must not rely on the order of the
    // result.
    std::vector<std::string> Violations() const {
        std::vector<std::string> out;
        // Captures all that follows the directive, not just a quoted or angled name, so that a
        // macro such as HEADER_NAME reaches CheckOne and is reported instead of being skipped.
        const std::regex include(R"(^\s*#\s*include\s*(.*)$)");
        // The capture keeps the opening and closing marks, so CheckOne can treat it just like the
        // text of an #include.
        const std::regex hasInclude(R"(__has_include\s*\(\s*([<"][^>"]+[>"]))");
        for (auto& e : fs::recursive_directory_iterator(src)) {
            auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string rel = fs::relative(e.path(), src).generic_string();
            std::ifstream in(e.path());
            int lineNo = 0;
            for (std::string line; std::getline(in, line);) {
                ++lineNo;
                // Every message starts with this, for example "core/Angled.cpp:1 ". The planted
                // test finds a file's reports by the part up to the colon.
                const std::string where = rel + ":" + std::to_string(lineNo) + " ";
                std::smatch m;
                if (std::regex_search(line, m, include)) {
                    std::string spec = m[1];
                    while (!spec.empty() && std::isspace(static_cast<unsigned char>(spec.back()))) spec.pop_back();
                    CheckOne(rel, e.path(), spec, where, out);
                }
                // One line may hold several __has_include tests, so all matches are taken, not
                // only the first.
                for (auto it = std::sregex_iterator(line.begin(), line.end(), hasInclude);
                     it != std::sregex_iterator(); ++it)
                    CheckOne(rel, e.path(), (*it)[1], where, out);
            }
        }
        return out;
    }

    void CheckOne(const std::string& rel, const fs::path& file, const std::string& spec, const std::string& where,
                  std::vector<std::string>& out) const {
        const bool quoted = spec.size() > 2 && spec.front() == '"';
        const bool angled = spec.size() > 2 && spec.front() == '<';
        // The search starts past the opening mark. Whatever follows the closing one, such as a
        // trailing comment, is left out of the target but stays in the message.
        const auto close = spec.find(quoted ? '"' : '>', 1);
        if ((!quoted && !angled) || close == std::string::npos) {
            out.push_back(where + "includes " + spec + ", which the checker cannot read");
            return;
        }
        const std::string target = spec.substr(1, close - 1);
        // "./" is also the end of "../", so this one search catches both forms. It comes before
        // resolving, so a relative path is reported once, even if it leads to a folder that is
        // allowed.
        if (target.find("./") != std::string::npos) {
            out.push_back(where + "includes " + spec + " by a relative path (write it from src/)");
            return;
        }
        const std::string from = OwnerOf(rel);
        std::string resolved;
        // As in a compiler, a quoted name is tried beside the including file first and then from
        // src; an angled one only from src. Both paths are made canonical so that a symbolic link
        // or the ".." in kSrc does not end up in the owner's name.
        if (quoted && fs::exists(file.parent_path() / target))
            resolved = fs::relative(fs::weakly_canonical(file.parent_path() / target), fs::weakly_canonical(src))
                           .generic_string();
        else if (fs::exists(src / target))
            resolved = target;
        // A file found in the tree is judged by the tables alone; the library rules below are for
        // names that src does not have.
        if (!resolved.empty()) {
            CheckEdge(from, OwnerOf(resolved), where + "includes " + spec, out);
            return;
        }
        if (StandardHeaders().count(target)) return;
        if (from.rfind("platform/", 0) == 0) return;  // the platform wraps the libraries
        std::string folder;
        for (auto& dir : packageFolders)
            if (fs::exists(dir / target)) folder = dir.string();
        out.push_back(where + "includes " + spec +
                      (folder.empty() ? ", which is not a standard header"
                                      : ", a third-party header (" + folder + ")") +
                      ": only src/platform includes libraries");
    }

    // Takes two owners as OwnerOf returns them and adds at most one message. An empty owner means
    // a file directly in src.
    void CheckEdge(const std::string& from, const std::string& to, const std::string& what,
                   std::vector<std::string>& out) const {
        if (from == to) return;
        if (from.empty()) {  // main.cpp
            if (to != "app") out.push_back(what + ": main.cpp stands on app alone");
            return;
        }
        const bool fromPlatform = from.rfind("platform/", 0) == 0;
        const bool toPlatform = to.rfind("platform/", 0) == 0 || to == "platform";
        if (fromPlatform) {
            if (!toPlatform) {
                out.push_back(what + ": the platform includes no app folder");
                return;
            }
            // 9 is the length of "platform/", so "platform/engine" becomes "engine". A bare
            // "platform" has only 8 characters, and substr(9) on it would throw; the min turns it
            // into an empty name, which no line can contain.
            const std::string a = from.substr(9), b = to.substr(std::min(to.size(), size_t(9)));
            auto it = platform.uses.find(a);
            if (it == platform.uses.end())
                out.push_back(what + ": " + from + " is not in src/platform/layers.txt");
            else if (!it->second.count(b))
                out.push_back(what + ": " + from + " may not include " + to + " (src/platform/layers.txt)");
            return;
        }
        auto it = app.uses.find(from);
        if (it == app.uses.end()) {
            out.push_back(what + ": " + from + " is not in src/layers.txt");
            return;
        }
        // The app table knows the platform as one word, so "platform/engine" and "platform/ui" are
        // both looked up as "platform".
        const std::string folder = toPlatform ? "platform" : to;
        if (!it->second.count(folder))
            out.push_back(what + ": " + from + " may not include " + folder + " (src/layers.txt)");
    }
};

// Circles in a table, each as "a -> b -> a".
std::vector<std::string> Circles(const Table& t) {
    // A depth-first walk that reports each edge leading back into the current path. A folder
    // naming itself is dropped here, as including one's own folder is no circle.
    std::map<std::string, std::set<std::string>> edges;
    for (auto& [from, tos] : t.uses)
        for (auto& to : tos)
            if (from != to) edges[from].insert(to);
    std::vector<std::string> out;
    // 0 is not visited, 1 is on the current path, 2 is finished. An unseen name reads as 0 because
    // indexing creates it.
    std::map<std::string, int> colour;
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& n) {
        colour[n] = 1;
        path.push_back(n);
        // Indexing adds an empty entry for a folder that uses nothing, while the loop at the end
        // is still going over the same map. That works because inserting into a std::map keeps its
        // iterators and references valid; an unordered_map would not do here.
        for (auto& to : edges[n]) {
            if (colour[to] == 1) {
                std::string c;
                // Starts at the repeated folder, not at the path's beginning. With the path a, b,
                // c and an edge back to a, the text is "a -> b -> c -> a".
                for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it) c += *it + " -> ";
                out.push_back(c + to);
            } else if (colour[to] == 0) {
                visit(to);
            }
        }
        path.pop_back();
        // Finished, not unvisited: a folder reached again by a second route is then neither walked
        // twice nor taken for a circle.
        colour[n] = 2;
    };
    for (auto& [n, _] : edges)
        if (colour[n] == 0) visit(n);
    return out;
}

std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (auto& l : v) s += l + "\n";
    return s;
}

const fs::path kSrc = fs::path(VP_TEST_DIR) / ".." / "src";

Checker RealTree() {
    return {kSrc, ReadTable(kSrc / "layers.txt"), ReadTable(kSrc / "platform" / "layers.txt"),
            PackageHeaderFolders(VP_PLATFORM_PACKAGES)};
}

TEST(Layering, EveryIncludeFollowsTheTables) {
    auto violations = RealTree().Violations();
    EXPECT_TRUE(violations.empty()) << Lines(violations);
}

// A folder on disk without a line fails here. A used name that has no line fails as well, since
// find then returns the end, which is never below the index i.
TEST(Layering, TheTablesNameEveryFolderAndHaveNoCircle) {
    Checker c = RealTree();
    for (auto& e : fs::directory_iterator(kSrc))
        if (e.is_directory() && e.path().filename() != "platform")
            EXPECT_TRUE(c.app.uses.count(e.path().filename().string())) << e.path().filename() << " has no line";
    for (auto& e : fs::directory_iterator(kSrc / "platform"))
        if (e.is_directory())
            EXPECT_TRUE(c.platform.uses.count(e.path().filename().string())) << e.path().filename() << " has no line";
    EXPECT_TRUE(Circles(c.app).empty()) << Lines(Circles(c.app));
    // The build needs each line's folders defined above it; that is also
    // what rules out a circle there.
    for (size_t i = 0; i < c.app.order.size(); ++i)
        for (auto& used : c.app.uses[c.app.order[i]])
            if (used != "platform")
                EXPECT_LT(std::find(c.app.order.begin(), c.app.order.end(), used) - c.app.order.begin(),
                          std::ptrdiff_t(i))
                    << c.app.order[i] << " uses " << used << ", which is not above it";
    auto platformCircles = Circles(c.platform);
    EXPECT_TRUE(platformCircles.empty()) << Lines(platformCircles);
}

TEST(Layering, TheEngineKnowsNoDisplayKindDeviceOrDriverNorWidget) {
    Table t = ReadTable(kSrc / "platform" / "layers.txt");
    EXPECT_FALSE(t.uses["engine"].count("ui")) << "engine uses ui";
    // The one check that needs an entry to be present: on an empty table the others would all
    // pass, since indexing a missing folder gives an empty set.
    EXPECT_TRUE(t.uses["ui"].count("engine"));
    for (const char* folder : {"sdl", "null", "devices", "mic", "camera", "picker", "native", "script"}) {
        EXPECT_FALSE(t.uses["engine"].count(folder)) << "engine uses " << folder;
        EXPECT_FALSE(t.uses["ui"].count(folder)) << "ui uses " << folder;
    }
}

// The checker on a planted tree: each kind of violation must be reported,
// and the clean file must not be.
TEST(Layering, TheCheckerCatchesEachKindOfPlantedViolation) {
    // The process id keeps test runs at the same time apart; the removal clears what an earlier
    // run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("vp_layering_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path src = root / "src";
    // The stream is a temporary, so each file is flushed and closed before the checker reads it.
    auto put = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((src / rel).parent_path());
        std::ofstream(src / rel) << text;
    };
    // The targets must exist, or CheckOne could not resolve the includes. An unresolved include
    // from a platform folder is accepted as a library's, so the engine cases below would pass
    // unnoticed.
    put("recorder/SaveJob.h", "#pragma once\n");
    put("player/GameController.h", "#pragma once\n");
    put("shell/Scenes.h", "#pragma once\n");
    put("core/Ids.h", "#pragma once\n");
    put("platform/sdl/SdlDisplay.h", "#pragma once\n");
    put("platform/engine/World.h", "#pragma once\n");
    put("platform/log/Log.h", "#pragma once\n");
    put("platform/ui/Button.h", "#pragma once\n");
    struct Case {
        const char* file;
        const char* text;
    } planted[] = {
        {"core/Angled.cpp", "#include <recorder/SaveJob.h>\n"},                 // upward, angled
        {"kit/Relative.cpp", "#include \"../player/GameController.h\"\n"},      // upward by ../
        {"sources/Peer.cpp", "  #  include \"player/GameController.h\"\n"},    // a peer screen
        {"browse/Library.cpp", "#include <openssl/evp.h>\n"},                   // third party in the app
        {"browse/Sdl.cpp", "#include <SDL.h>\n"},                               // through pkg-config's folder
        {"core/Posix.cpp", "#include <unistd.h>\n"},                            // not standard C++
        {"core/Macro.cpp", "#include HEADER_NAME\n"},                           // unreadable
        {"kit/Probe.cpp", "#if __has_include(\"shell/Scenes.h\")\n#endif\n"},  // upward in __has_include
        {"platform/engine/Display.cpp", "#include \"platform/sdl/SdlDisplay.h\"\n"},  // engine -> display kind
        {"platform/engine/Widget.cpp", "#include <platform/ui/Button.h>\n"},           // engine -> widgets
        {"platform/log/Up.cpp", "#include \"core/Ids.h\"\n"},                   // platform -> app
        {"platform/gadget/New.cpp", "#include \"platform/log/Log.h\"\n"},       // folder with no line
        {"main.cpp", "#include \"core/Ids.h\"\n"},                              // main past app
    };
    for (auto& c : planted) put(c.file, c.text);
    // The clean files cover what is allowed: a lower folder, standard headers and JSON in the app,
    // and a library, the own folder and a lower folder in the platform.
    put("kit/Clean.cpp", "#include \"core/Ids.h\"\n#include <vector>\n#include <nlohmann/json.hpp>\n");
    put("platform/log/Clean.cpp", "#include <sqlite3.h>\n#include \"platform/log/Log.h\"\n");
    put("platform/engine/Clean.cpp", "#include \"platform/log/Log.h\"\n");
    put("platform/ui/Clean.cpp", "#include \"platform/engine/World.h\"\n");

    // Planted sources, but the real tables: the cases hold only while, for example, core's line
    // does not name recorder and gadget has no line. A change to the tables may call for a change
    // here.
    Checker c{src, ReadTable(kSrc / "layers.txt"), ReadTable(kSrc / "platform" / "layers.txt"),
              PackageHeaderFolders(VP_PLATFORM_PACKAGES)};
    const auto violations = c.Violations();
    for (auto& p : planted) {
        const auto hits = std::count_if(violations.begin(), violations.end(), [&](const std::string& v) {
            return v.rfind(std::string(p.file) + ":", 0) == 0;
        });
        // Exactly one, so a violation reported twice fails as well as one that is missed.
        EXPECT_EQ(hits, 1) << p.file << " (" << p.text << ") was not reported once:\n" << Lines(violations);
    }
    for (const char* clean : {"kit/Clean.cpp", "platform/log/Clean.cpp", "platform/engine/Clean.cpp", "platform/ui/Clean.cpp"})
        for (auto& v : violations) EXPECT_NE(v.rfind(std::string(clean) + ":", 0), 0u) << v;
    // The planted pkg-config lookup found SDL's own header folder.
    EXPECT_TRUE(std::any_of(violations.begin(), violations.end(), [](const std::string& v) {
        return v.rfind("browse/Sdl.cpp:", 0) == 0 && v.find("third-party header (") != std::string::npos;
    })) << Lines(violations);

    // Circles in a table, a pair included.
    Table circle = ParseTable("a b\nb c\nc a\nd\n");
    EXPECT_EQ(Circles(circle).size(), 1u);
    // The walk starts at engine and finds the edge back from ui; ui is finished by then and is not
    // started again, so the pair counts once.
    Table pair = ParseTable("engine ui\nui engine\nnet\n");
    EXPECT_EQ(Circles(pair).size(), 1u);
    fs::remove_all(root);
}

}  // namespace
