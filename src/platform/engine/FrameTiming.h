#pragma once
// The window loop's record of recent frames: the work of each (input,
// behaviour, layout, drawing; not the wait for the display), whether it was
// drawn, and the scene that was active. Benchmarks read the longest frame
// around a scene change from here, or from the frame log (--frame-log).
#include <cstdint>
#include <string>
#include <vector>

namespace vp {

struct FrameRecord {
    uint64_t index = 0;  // running count of recorded frames
    double workMs = 0;     // stepping plus drawing
    double stepMs = 0;     // input, behaviour, scene changes
    double presentMs = 0;  // handing the frame to the display (0 when not drawn)
    bool drawn = false;
    std::string scene;
    double atMs = 0;  // when the frame was handed to the display: the system's monotonic clock
};

class FrameTiming {
public:
    static constexpr size_t kKept = 4096;

    static void Record(const FrameRecord& frame);
    // Oldest first; at most kKept.
    static std::vector<FrameRecord> Recent();
    static uint64_t count() { return count_; }
    // Longest work of the frames recorded after frame `since` (a count()),
    // with or without the present.
    static double LongestSince(uint64_t since, bool withPresent = false);
    static void Clear();
    // Appends one line per presented frame to `path` (empty: none), for
    // measuring frames and delays from outside the process:
    //   <monotonic ms> <work ms> <present ms> <scene>
    // where the first is CLOCK_MONOTONIC, the clock other processes see.
    static bool SetLogFile(const std::string& path);
    // The monotonic clock's now, in milliseconds.
    static double NowMs();

private:
    static inline uint64_t count_ = 0;
};

}  // namespace vp
