#pragma once
// Idle animations (looping states: a pulsing button, a floating mascot) come
// to rest after a while without input, so that an unattended app falls still
// and stops costing power; the next touch starts them again. Off (timeout 0)
// unless the frame loop turns it on, so fixed-step runs stay as they were.
namespace vp {

class IdleAnimations {
public:
    static constexpr float kDefaultTimeout = 30.f;

    static void SetTimeout(float seconds);  // 0 or less: never rest
    static float timeout() { return timeout_; }
    // Input arrived: loops run again from now.
    static void Touched();
    // True once the timeout has passed without input (real time).
    static bool Resting();
    static void Reset();

private:
    static inline float timeout_ = 0;
    static inline float lastTouch_ = 0;
};

}  // namespace vp
