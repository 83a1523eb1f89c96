#pragma once
// The window loop's record of recent frames: the work of each (input,
// behaviour, layout, drawing; not the wait for the display), whether it was
// drawn, and the scene that was active. Benchmarks read the longest frame
// around a scene change from here.
#include <cstdint>
#include <string>
#include <vector>

namespace vp {

struct FrameRecord {
    uint64_t index = 0;  // running count of recorded frames
    double workMs = 0;
    bool drawn = false;
    std::string scene;
};

class FrameTiming {
public:
    static constexpr size_t kKept = 4096;

    static void Record(double workMs, bool drawn, const std::string& scene);
    // Oldest first; at most kKept.
    static std::vector<FrameRecord> Recent();
    static uint64_t count() { return count_; }
    // Longest work of the frames recorded after frame `since` (a count()).
    static double LongestSince(uint64_t since);
    static void Clear();

private:
    static inline uint64_t count_ = 0;
};

}  // namespace vp
