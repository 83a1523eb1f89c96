// Every script under tests/flows/scripts runs through the real executable in
// the headless mode, with a fresh data dir; a failed `expect` fails the test.
// A script may name extra options on a line "# args: ...".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Scripts() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(std::string(VP_TEST_DIR) + "/flows/scripts"))
        if (e.path().extension() == ".txt") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string ExtraArgs(const std::string& path, const std::string& runDir) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("# args:", 0) == 0) {
            // "$SOURCE" names the source tree, for fixtures such as --pick FILE.
            std::string args = line.substr(7);
            const std::string key = "$SOURCE";
            const std::string root = fs::path(VP_TEST_DIR).parent_path().string();
            for (size_t at; (at = args.find(key)) != std::string::npos;) args.replace(at, key.size(), root);
            // "$RUN" names the run's own folder, for files a script writes.
            for (size_t at; (at = args.find("$RUN")) != std::string::npos;) args.replace(at, 4, runDir);
            return args;
        }
    return {};
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class ScriptRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptRun, PassesHeadless) {
    const std::string name = GetParam();
    const std::string script = std::string(VP_TEST_DIR) + "/flows/scripts/" + name + ".txt";
    const fs::path root = fs::temp_directory_path() / ("vp_script_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string log = (root / "run.log").string();
    std::string cmd = Quote(VP_BINARY) + " --headless --network online --data-dir " + Quote((root / "data").string()) +
                      " --cache-dir " + Quote((root / "cache").string()) + " --out " + Quote((root / "out").string()) +
                      " --script " + Quote(script) + " " + ExtraArgs(script, root.string()) + " > " + Quote(log) + " 2>&1";
    int rc = std::system(cmd.c_str());
    if (rc != 0) {
        std::ifstream in(log);
        std::stringstream all;
        all << in.rdbuf();
        std::string text = all.str();
        if (text.size() > 4000) text = "..." + text.substr(text.size() - 4000);
        ADD_FAILURE() << name << " exited with " << rc << "; output:\n" << text;
        return;  // the folder stays for a look
    }
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptRun, ::testing::ValuesIn(Scripts()),
                         [](const auto& info) { return info.param; });

}  // namespace
