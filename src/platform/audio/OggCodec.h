#pragma once
// OGG Vorbis decoding from memory through vorbisfile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace vp {

bool LooksLikeOgg(const uint8_t* data, size_t size);

// nullptr and a reason in `error` (or a log warning when `error` is null)
// for data that is not a decodable Vorbis stream.
AudioClipPtr DecodeOgg(const uint8_t* data, size_t size, const std::string& name,
                       std::string* error = nullptr);

}  // namespace vp
