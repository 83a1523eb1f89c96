#pragma once
// RIFF/WAVE reading (PCM 8/16/24/32-bit, IEEE float 32/64, any channel
// count, extensible headers, unknown chunks skipped) and 16-bit PCM writing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vp {

// True when the data starts like a RIFF/WAVE file.
bool LooksLikeWav(const uint8_t* data, size_t size);

// nullptr and a reason in `error` (or a log warning when `error` is null)
// for truncated data, missing chunks or formats outside the list above.
AudioClipPtr DecodeWav(const uint8_t* data, size_t size, const std::string& name,
                       std::string* error = nullptr);

// The whole file: a 44-byte header, then every sample interleaved as signed
// 16-bit, little-endian. A sample v becomes trunc(v * 32767) after clamping
// to [-1, 1], so 1.0 gives 32767 and -1.0 gives -32767.
std::vector<uint8_t> EncodeWav16(const AudioClip& clip);

}  // namespace vp
