#pragma once
// Ogg Vorbis encoding through libvorbisenc (variable bit rate), used where a
// clip leaves the app in a form every browser plays.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vp {

// `quality` is libvorbis's VBR quality, -0.1 (smallest) to 1.0 (best).
// `serial` names the logical stream; a fixed one gives identical bytes for
// identical input. Empty with a reason in `error` when the encoder refuses
// the format (no channels, a rate it cannot do).
std::vector<uint8_t> EncodeOggVorbis(const AudioClip& clip, float quality, uint32_t serial,
                                     std::string* error = nullptr);

}  // namespace vp
