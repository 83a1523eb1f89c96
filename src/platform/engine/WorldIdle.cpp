// The world's answers to the frame loop's question "may the screen sleep?".
#include "platform/engine/World.h"

#include <limits>

#include "platform/engine/Component.h"

namespace vp {

bool World::WantsNextFrame() const {
    if (!pendingScene_.empty()) return true;
    // Components made late in a frame start on the next one.
    for (auto& w : startQueue_)
        if (auto c = w.lock(); c && !c->started_ && c->isActiveAndEnabled()) return true;
    for (auto& e : routines_) {
        if (!e.handle) continue;
        // A timed wait is a timer; anything else (next frame, a condition,
        // a load) is polled frame by frame.
        if (e.handle.promise().resumeAt < 0) return true;
    }
    return false;
}

float World::NextTimerAt() const {
    float next = std::numeric_limits<float>::infinity();
    for (auto& e : invokes_)
        if (!e.life.expired() && e.due < next) next = e.due;
    for (auto& e : routines_)
        if (e.handle && e.handle.promise().resumeAt >= 0 && e.handle.promise().resumeAt < next)
            next = e.handle.promise().resumeAt;
    return next;
}

}  // namespace vp
