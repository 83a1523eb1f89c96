#pragma once
// Loudness measurement after EBU R128 (ITU-R BS.1770), through libebur128.
#include <optional>

#include "platform/audio/AudioClip.h"

namespace vp {

// Integrated loudness in LUFS, gated as the standard says. nullopt for a
// clip too short (under 0.4 s) or too quiet to measure.
std::optional<double> IntegratedLoudness(const AudioClip& clip);

// Largest absolute sample value.
float SamplePeak(const AudioClip& clip);

}  // namespace vp
