/*
 * Tells whether looping animations may rest: once timeout_ seconds of real time have passed since
 * the last touch, and never while the timeout is 0.
 */
#include "platform/engine/IdleAnimations.h"

#include "platform/engine/Time.h"

namespace vp {

void IdleAnimations::SetTimeout(float seconds) {
    timeout_ = seconds > 0 ? seconds : 0;
    lastTouch_ = Time::realtimeSinceStartup();
}

void IdleAnimations::Touched() { lastTouch_ = Time::realtimeSinceStartup(); }

bool IdleAnimations::Resting() {
    return timeout_ > 0 && Time::realtimeSinceStartup() - lastTouch_ >= timeout_;
}

void IdleAnimations::Reset() {
    timeout_ = 0;
    lastTouch_ = 0;
}

}  // namespace vp
