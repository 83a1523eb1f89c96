#pragma once
// Runs automation scripts against the headless app: one command a line
// (wait, frames, tap, press/move/release, touch2/untouch2, key, type, shot, dump,
// expect-*), '#' starts a comment. See the README for the language.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace vp {

struct DumpProviders {
    std::function<nlohmann::json()> state;   // app-state fields
    std::function<nlohmann::json()> prefs;   // every preference
    std::function<nlohmann::json()> events;  // analytics names as sent
};

class ScriptDriver {
public:
    // Relative shot and dump paths land in `outDir` (created when missing).
    ScriptDriver(DumpProviders providers, std::string outDir);

    // 0 when every line ran and every expectation held, 1 at the first failure.
    int RunFile(const std::string& path);
    int RunText(const std::string& text, const std::string& source = "script");
    // One command; false (with a log line) when it failed.
    bool RunLine(const std::string& line);

    nlohmann::json Dump() const;
    bool Shot(const std::string& file);
    void Frames(int n);

private:
    std::string Out(const std::string& file) const;
    bool PointAt(const std::string& arg1, const std::string& arg2, float& x, float& y);
    bool Fail(const std::string& why);

    DumpProviders providers_;
    std::string outDir_;
    std::string current_;  // the line being run, for messages
};

}  // namespace vp
