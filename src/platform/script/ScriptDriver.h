#pragma once
// Runs automation scripts against the headless app: one command a line
// (wait, frames, tap, press/move/release, touch2/untouch2, key, type, shot, dump,
// expect-*), '#' starts a comment. See the README for the language.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    // One command and the frames it runs; false (with a log line) when it failed.
    bool RunLine(const std::string& line);

    // A script run a piece at a time, for a caller that must return between
    // frames (a browser page): Begin reads the file; each Advance runs lines
    // and fixed frames for up to `budgetSeconds`, or until it must wait for
    // work elsewhere, and gives the exit code (0 or 1) once the script ended.
    // At most `maxFrames` frames a call: a page paces them to the wall clock,
    // so that a real microphone hears a "wait 2" for two seconds.
    bool Begin(const std::string& path);
    std::optional<int> Advance(double budgetSeconds, int maxFrames);

    nlohmann::json Dump() const;
    bool Shot(const std::string& file);
    void Frames(int n);

private:
    // What a command still has to do after its first part: run frames, act
    // (the second half of a tap), or run frames until `until` holds.
    struct Step {
        int frames = 0;
        std::function<void()> act;
        std::function<bool()> until;
        std::chrono::steady_clock::time_point deadline;
        std::function<std::string()> failure;
    };
    // Parses and starts one command, queueing the rest of it.
    bool QueueLine(const std::string& line);
    void Later(int frames);
    void Then(std::function<void()> act);
    // The queued steps, at once (frames as Frames runs them).
    bool Drain();
    // True while a piece-wise run's next frame should wait for work elsewhere.
    bool MustWait();

    std::string Out(const std::string& file) const;
    bool PointAt(const std::string& arg1, const std::string& arg2, float& x, float& y);
    bool Fail(const std::string& why);

    DumpProviders providers_;
    std::string outDir_;
    std::string current_;  // the line being run, for messages
    std::deque<Step> steps_;
    std::vector<std::string> lines_;  // a script being advanced
    size_t next_ = 0;
    std::string source_;
    std::optional<std::chrono::steady_clock::time_point> waitingSince_;
};

}  // namespace vp
