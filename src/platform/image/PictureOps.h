#pragma once
// Pixel operations of the photo sources and the recorder: a mipmapped
// trilinear resample (thumbnails), the two mirrors and the quarter turns.
// All of them take and give RGBA pictures with rows stored top to bottom and
// touch every pixel once; none keeps state, so they may run on workers.
#include <vector>

#include "platform/image/Image.h"

namespace vp {

// The picture and its halvings down to 1 x 1 (each level averages 2 x 2
// pixels of the one above; odd edges repeat their last pixel).
std::vector<Image> BuildMipChain(const Image& src);

// Resamples to w x h: every target pixel samples the two mip levels nearest
// to its footprint, bilinearly within each, and blends them. Enlarging uses
// level 0 alone. An empty source or a non-positive size gives an empty Image.
Image ResizeTrilinear(const Image& src, int w, int h);

// Left-to-right and top-to-bottom mirrors.
Image MirrorHorizontal(const Image& src);
Image MirrorVertical(const Image& src);

enum class Turn { Clockwise, CounterClockwise };
// A quarter turn as seen on screen: the result is H wide and W high. Turned
// clockwise the left edge becomes the top edge.
Image RotateQuarter(const Image& src, Turn turn);

}  // namespace vp
