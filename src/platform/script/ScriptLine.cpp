/*
 * Turns script text into checked values: a raw line becomes a command word with its arguments, and
 * each number reader accepts or refuses one piece of text. No state is kept between calls. A
 * refusal is an empty optional, and the readers that take `why` write to it only then, and only
 * when it is non-null.
 */
#include "platform/script/ScriptLine.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace vp {

ScriptLine SplitScriptLine(const std::string& raw) {
    std::string line = raw;
    if (auto h = line.find('#'); h != std::string::npos && (h == 0 || line[h - 1] == ' ' || line[h - 1] == '\t'))
        line.resize(h);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    ScriptLine out;
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return out;
    std::istringstream in(line.substr(start));
    in >> out.command;
    std::getline(in, out.rest);
    if (auto p = out.rest.find_first_not_of(" \t"); p != std::string::npos)
        out.rest = out.rest.substr(p);
    else
        out.rest.clear();
    std::istringstream r(out.rest);
    // Missing words leave a1 or a2 empty; rest keeps its inner blanks, which a1 and a2 lose.
    r >> out.a1 >> out.a2;
    return out;
}

std::optional<float> ScriptNumber(const std::string& text) {
    // strtof takes what the old stof did ("1e3", " 2", "0x10"), without throwing.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // Text with no number leaves end at the start; "1e99" overflows to infinity and is refused
    // too.
    if (end == text.c_str() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ScriptWaitFrames(const std::string& seconds, float step, std::string* why) {
    auto s = ScriptNumber(seconds);
    // The range is checked on the double, so a huge value never reaches the int cast. With a step
    // of 1/60, "0.5" gives 30 frames.
    const double frames = s ? std::round(double(*s) / double(step)) : -1;
    if (!s || frames < 0 || frames > kMaxScriptFrames) {
        if (why) *why = "wait needs seconds from 0 to " + std::to_string(int(kMaxScriptFrames * step));
        return std::nullopt;
    }
    return int(frames);
}

std::optional<int> ScriptFrameCount(const std::string& count, std::string* why) {
    int n = -1;
    const char* first = count.data();
    const char* last = first + count.size();
    while (first < last && (*first == ' ' || *first == '+')) ++first;
    // from_chars takes neither a leading blank nor a plus sign, hence the loop above. On overflow
    // it sets ec and leaves n at -1.
    const auto res = std::from_chars(first, last, n);
    if (res.ec != std::errc() || res.ptr == first || n < 0 || n > kMaxScriptFrames) {
        if (why) *why = "frames needs a count from 0 to " + std::to_string(kMaxScriptFrames);
        return std::nullopt;
    }
    return n;
}

std::optional<int> ScriptInt(const std::string& text) {
    int n = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto res = std::from_chars(first, last, n);
    // The number must reach the end of the text: "-12" passes, "12a" and "+12" do not.
    if (res.ec != std::errc() || res.ptr != last || first == last) return std::nullopt;
    return n;
}

std::optional<float> ScriptWallSeconds(const std::string& text, std::string* why) {
    auto s = ScriptNumber(text);
    if (!s || *s < 0 || *s > 3600) {
        if (why) *why = "needs seconds from 0 to 3600";
        return std::nullopt;
    }
    return *s;
}

}  // namespace vp
