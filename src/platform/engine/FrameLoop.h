#pragma once
// The window's frame loop. Each frame steps the app by the wall clock, then
// sums up what the frame would draw (FrameHasher): a frame that would look
// like the one on screen is neither drawn nor presented. A moving screen is
// paced to the display's rate even when presenting does not wait for the
// display. A frame whose first draw would upload pictures or render texts
// does that work first, within a budget (FrameWarmer), keeping the last frame
// up meanwhile. When nothing counts time (no animation, tween, timer step, polled
// routine or load) the loop sleeps until the next event or delayed call.
#include <cstdint>

namespace vp {

class Engine;

class FrameLoop {
public:
    // Longest sleep of a still screen; timers and events end it sooner.
    static constexpr double kMaxSleep = 5.0;
    // A longer gap between moving frames is a stall (a dragged window, a
    // debugger) and must not jump timers ahead.
    static constexpr float kMaxStep = 0.1f;
    // Seconds a frame may spend on uploads and new texts before drawing, and
    // how many frames in a row may keep the old picture up for them.
    static constexpr double kWarmBudget = 0.006;
    static constexpr int kMaxDeferred = 6;

    explicit FrameLoop(Engine& engine) : engine_(engine) {}

    // One frame, then the wait before the next.
    void RunOnce();

    struct Stats {
        uint64_t frames = 0;
        uint64_t drawn = 0;
        uint64_t sleeps = 0;      // waits for an event or a timer
        uint64_t deferred = 0;    // frames that kept the old picture while warming
        double lastSleep = 0;     // seconds asked for by the last such wait
        bool lastDrawn = false;
        bool lastStill = false;   // the last frame ended in a sleep
    };
    const Stats& stats() const { return stats_; }

private:
    Engine& engine_;
    double last_ = -1;
    bool slept_ = false;
    bool shown_ = false;
    int deferred_ = 0;
    uint64_t shownHash_ = 0;
    bool standIns_ = false;  // the frame shown stretched a moving picture
    Stats stats_;
};

}  // namespace vp
