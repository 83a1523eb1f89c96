/*
 * Keeps the latest frame records in a bounded queue and, when a log file is set, writes a line for
 * each drawn frame. Records are numbered by count_, which lets a caller note count() and later ask
 * LongestSince about what followed.
 */
#include "platform/engine/FrameTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>

#include "platform/log/Log.h"

namespace vp {
namespace {
std::deque<FrameRecord>& Kept() {
    static std::deque<FrameRecord> frames;
    return frames;
}
std::FILE* g_log = nullptr;
}  // namespace

double FrameTiming::NowMs() {
    // steady_clock is CLOCK_MONOTONIC on Linux.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Closes the previous log first; an empty path just stops logging and counts as success. Opening
// with "w" empties an existing file.
bool FrameTiming::SetLogFile(const std::string& path) {
    if (g_log) std::fclose(g_log);
    g_log = nullptr;
    if (path.empty()) return true;
    g_log = std::fopen(path.c_str(), "w");
    if (!g_log) Log::Error("Cannot write the frame log " + path);
    return g_log != nullptr;
}

void FrameTiming::Record(const FrameRecord& frame) {
    if (g_log && frame.drawn) {
        std::fprintf(g_log, "%.3f %.3f %.3f %s\n", frame.atMs, frame.workMs, frame.presentMs,
                     frame.scene.empty() ? "-" : frame.scene.c_str());
        // Line by line, so a reader sees each frame as it goes and a kill loses none.
        std::fflush(g_log);
    }
    auto& k = Kept();
    k.push_back(frame);
    // Numbered before the count goes up: if count() gave 10, the next frame gets index 10, so
    // LongestSince(10) includes it.
    k.back().index = count_++;
    if (k.size() > kKept) k.pop_front();
}

std::vector<FrameRecord> FrameTiming::Recent() { return {Kept().begin(), Kept().end()}; }

double FrameTiming::LongestSince(uint64_t since, bool withPresent) {
    double longest = 0;
    for (auto& f : Kept())
        if (f.index >= since) longest = std::max(longest, f.workMs + (withPresent ? f.presentMs : 0));
    return longest;
}

void FrameTiming::Clear() {
    Kept().clear();
    count_ = 0;
}

}  // namespace vp
