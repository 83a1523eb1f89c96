// Mono and multichannel clips at any rate libebur128 accepts (up to 2.8 MHz);
// channels are weighted as left, right, centre... in order.
#include "platform/audio/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace vp {

std::optional<double> IntegratedLoudness(const AudioClip& clip) {
    if (clip.channels() <= 0 || clip.frequency() <= 0 || clip.samples() == 0) return std::nullopt;
    ebur128_state* st = ebur128_init(unsigned(clip.channels()), static_cast<unsigned long>(clip.frequency()), EBUR128_MODE_I);
    if (!st) return std::nullopt;
    std::optional<double> result;
    double lufs = 0;
    if (ebur128_add_frames_float(st, clip.data().data(), clip.samples()) == EBUR128_SUCCESS &&
        ebur128_loudness_global(st, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs))
        result = lufs;
    ebur128_destroy(&st);
    return result;
}

float SamplePeak(const AudioClip& clip) {
    float peak = 0;
    for (float v : clip.data()) peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace vp
