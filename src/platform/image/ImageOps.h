#pragma once
// Pixel operations on decoded pictures that the codecs do not cover.
#include "platform/image/Image.h"

namespace vp {

// Scales to w x h. Shrinking in both directions averages each source box
// (good thumbnails without aliasing); any enlargement is bilinear. Colour and
// alpha are averaged straight, not premultiplied: fine for photos, which are
// opaque. An empty source or a non-positive size gives an empty Image.
Image Resize(const Image& src, int w, int h);

// The picture laid on an opaque background colour (0xRRGGBB): what a JPEG,
// which has no alpha, should show where the picture is see-through.
Image Flatten(const Image& src, uint32_t rgb = 0xFFFFFF);

}  // namespace vp
