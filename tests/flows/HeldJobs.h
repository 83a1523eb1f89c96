#pragma once
// Frames that run while background work is still under way. Fixed-step
// frames normally wait for every job, so a flow never sees a frame in the
// middle of a save or an install; while a HeldJobs lives, new jobs wait
// before their work until Release(), and frames wait for them neither then
// nor after, so the screen and the work really run side by side (and
// ThreadSanitizer sees them do so).
#include "platform/net_test_server.h"
#include "platform/task/BackgroundJob.h"

class HeldJobs {
public:
    HeldJobs() { vp::BackgroundJobs::HoldNewJobs(); }
    ~HeldJobs() { Release(); }
    HeldJobs(const HeldJobs&) = delete;
    HeldJobs& operator=(const HeldJobs&) = delete;

    void Release() { vp::BackgroundJobs::ReleaseHeld(); }
    size_t Held() const { return vp::BackgroundJobs::Held(); }
};

// Runs `frame` (one frame) until `done` holds, or a generous wall-clock
// deadline passes: released work runs on the wall clock.
template <class Frame, class F>
bool FramesUntil(Frame frame, F done) {
    return vp::testing::WaitFor([&] {
        frame();
        return done();
    });
}
