#pragma once
// Tidy recordings (a parent's switch, off by default): a saved clip keeps
// only the voice and is evened to a common loudness, so every clip of a
// photo sounds alike. The clip record's length stays the hold time.
#include "platform/audio/AudioClip.h"

namespace vp {

struct TidyOptions {
    double targetLufs = -16.0;   // EBU R128 integrated loudness to reach
    float peakCeiling = 0.89f;   // about -1 dBFS: gain never pushes a sample above it
    float maxGainDb = 24.f;      // a near-silent clip is not blown up into noise
    float silenceDb = -42.f;     // a 10 ms window below this counts as silence
    float preRoll = 0.08f;       // kept before the first voiced window
    float tail = 0.35f;          // kept after the hold ended
    float fadeIn = 0.01f, fadeOut = 0.04f;
};

// `hold` is how long the parent held (the record's length): the capture
// clip runs to 29.7 s, the voice ends with the hold. A clip with no voice
// at all is only cut at the hold and faded.
AudioClipPtr TidyClip(const AudioClip& clip, float hold, const TidyOptions& options = {});

}  // namespace vp
