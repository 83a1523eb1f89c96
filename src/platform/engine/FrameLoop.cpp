#include "platform/engine/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/FrameTiming.h"
#include "platform/engine/LayoutPass.h"
#include "platform/engine/SceneDraw.h"
#include "platform/engine/StartMarks.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/net/UrlLoader.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameHasher.h"
#include "platform/render/FrameWarmer.h"
#include "platform/task/BackgroundJob.h"

namespace vp {

void FrameLoop::RunOnce() {
    Display* b = engine_.display();
    if (!b) return;
    const double start = b->Seconds();
    if (last_ < 0) last_ = start - Engine::kFixedStep;
    float dt = float(start - last_);
    if (!slept_ && dt > kMaxStep) dt = kMaxStep;
    last_ = start;

    Time::TakeDeltaRead();
    engine_.Step(dt);
    FrameRecord rec;
    rec.stepMs = (b->Seconds() - start) * 1000.0;
    World& world = World::Get();
    // Loads and background jobs are polled by the code that started them,
    // frame by frame.
    bool counting = Time::TakeDeltaRead() || world.WantsNextFrame() || !UrlLoader::WaitIdle(0) ||
                    !BackgroundJobs::WaitIdle(0);

    LayoutPass::Run();
    // The tree is walked once; the hasher, the warmer and the display get
    // the same recorded calls.
    DrawList frame(b->renderer());
    DrawWorld(frame);
    FrameHasher hasher(b->renderer());
    frame.Replay(hasher);
    const bool exposed = b->TakeExposed();
    // A frame that stretched a moving picture is followed by one that draws
    // it at its own size, even when nothing moved since.
    bool draw = !shown_ || exposed || standIns_ || hasher.hash() != shownHash_;
    if (draw && shown_ && !exposed && deferred_ < kMaxDeferred) {
        // New pictures and texts are prepared first; while that takes more
        // than a frame's share, the last frame stays up a little longer.
        FrameWarmer warmer(b->renderer(), kWarmBudget);
        frame.Replay(warmer);
        if (warmer.incomplete()) {
            draw = false;
            counting = true;
            ++deferred_;
            ++stats_.deferred;
        }
    }
    if (draw) {
        deferred_ = 0;
        frame.Replay(b->renderer());
        standIns_ = b->renderer().DrewStandIns();
    }
    const double drawn = b->Seconds();
    rec.workMs = (drawn - start) * 1000.0;
    rec.drawn = draw;
    rec.scene = world.ActiveSceneName();
    if (draw) {
        b->Present();
        rec.presentMs = (b->Seconds() - drawn) * 1000.0;
        rec.atMs = FrameTiming::NowMs();
        if (!shown_) StartMarks::Note("frame");
        StartMarks::NoteScene(world.ActiveSceneName());
        shown_ = true;
        shownHash_ = hasher.hash();
        ++stats_.drawn;
    }
    FrameTiming::Record(rec);
    ++stats_.frames;
    stats_.lastDrawn = draw;

    if (draw || counting) {
        // Moving: the next frame one display period after this one began.
        double left = start + b->RefreshPeriod() - b->Seconds();
        if (left > 0) b->Sleep(left);
        slept_ = false;
        stats_.lastStill = false;
        return;
    }
    // Still: nothing to do until input or the next delayed call.
    double wait = kMaxSleep;
    float at = world.NextTimerAt();
    if (std::isfinite(at) && Time::timeScale() > 0)
        wait = std::clamp(double(at - Time::time()) / Time::timeScale(), 0.0, kMaxSleep);
    ++stats_.sleeps;
    stats_.lastSleep = wait;
    stats_.lastStill = true;
    b->WaitEvents(wait);
    slept_ = true;
}

}  // namespace vp
