#pragma once
// The text side of the script language, apart from running it: one line
// split into its command and arguments, and the checked reading of the
// numbers the commands take. Pure functions, so the fuzzer can drive them.
#include <optional>
#include <string>

namespace vp {

struct ScriptLine {
    std::string command;  // empty for a blank or comment line
    std::string a1, a2;   // the first two words after the command
    std::string rest;     // everything after the command, trimmed at the front
};

// '#' starts a comment at the line's start or after a blank; surrounding
// blanks go.
ScriptLine SplitScriptLine(const std::string& raw);

// Scripts run in app time, so a wait is held to what a test could mean:
// up to an hour, counted in fixed frames.
constexpr int kMaxScriptFrames = 60 * 60 * 60;

// "wait S": frames for S seconds at `step`; "frames N": N. nullopt (and why)
// for anything that is not a finite number in 0..kMaxScriptFrames frames.
std::optional<int> ScriptWaitFrames(const std::string& seconds, float step, std::string* why);
std::optional<int> ScriptFrameCount(const std::string& count, std::string* why);
// A finite number, as in "tap X Y"; nullopt otherwise.
std::optional<float> ScriptNumber(const std::string& text);
// The whole text as a 32-bit integer ("-12"); nullopt for anything else,
// out of range included.
std::optional<int> ScriptInt(const std::string& text);
// Wall-clock seconds for "wait-scene": finite, 0 to an hour.
std::optional<float> ScriptWallSeconds(const std::string& text, std::string* why);

}  // namespace vp
