#pragma once
// Frame time, the time scale and a seeded random source. The frame loop sets
// the time; app code only reads it, so tests step time exactly.
#include <cstdint>
#include <random>
#include <utility>

namespace vp {

class Time {
public:
    // Reading the frame's step marks the frame as one that something counts
    // time in, so the frame loop keeps stepping instead of sleeping.
    static float deltaTime() { deltaRead_ = true; return delta_ * scale_; }
    static float unscaledDeltaTime() { deltaRead_ = true; return delta_; }
    static float time() { return time_; }  // scaled time since start
    static float realtimeSinceStartup() { return realtime_; }
    static float timeScale() { return scale_; }
    static void SetTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    static uint64_t frameCount() { return frames_; }

    // Called by the frame loop only.
    static void BeginFrame(float dt) {
        delta_ = dt;
        time_ += dt * scale_;
        realtime_ += dt;
        ++frames_;
    }
    static void Reset() { delta_ = 0; time_ = 0; realtime_ = 0; scale_ = 1; frames_ = 0; }
    // True when the step was read since the last call (the frame loop's check).
    static bool TakeDeltaRead() { return std::exchange(deltaRead_, false); }

private:
    static inline float delta_ = 0;
    static inline float time_ = 0;
    static inline float realtime_ = 0;
    static inline float scale_ = 1;
    static inline uint64_t frames_ = 0;
    static inline bool deltaRead_ = false;
};

class Random {
public:
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    static float Value();  // [0, 1)
    static void Seed(uint64_t seed);

    // The mappings from the generator's 64-bit words, the same in every
    // build: a number in [0, bound) drawing words from gen; a word to [0, 1).
    static uint64_t Below(std::mt19937_64& gen, uint64_t bound);
    static float Unit(uint64_t word);
};

}  // namespace vp
