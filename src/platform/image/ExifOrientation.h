#pragma once
// The orientation a camera stored in a JPEG's Exif block (APP1), and the
// turn or mirror that shows the picture upright. Phones store a portrait
// photo as landscape pixels with orientation 6 or 8.
#include <cstddef>
#include <cstdint>

#include "platform/image/Image.h"

namespace vp {

// The Exif orientation (1 to 8) of a JPEG; 1 (as stored) when the data is
// not a JPEG, has no Exif block, or the block is damaged in any way. Reads
// only within [data, data + size).
int JpegOrientation(const uint8_t* data, size_t size);

// `src` as it should be shown for Exif orientation `orientation`: 2 to 4
// mirror or turn it half, 5 to 8 also swap width and height. Any other
// value returns it unchanged.
Image ApplyOrientation(const Image& src, int orientation);

}  // namespace vp
