#pragma once
// The photo sources' picture helpers: mirrors of a picture as colour arrays
// (rows as in the picture), the array's way back to a picture, and the camera
// preview's picture (shared with the camera, not copied).
#include <vector>

#include "platform/math/Math.h"
#include "platform/image/Image.h"
#include "platform/render/Texture.h"

namespace vp {
class WebCamTexture;
}

struct TextureBridges {
    static std::vector<vp::Color> FlipTextureHorizontaltoColor(const vp::Image& original);
    static std::vector<vp::Color> FlipTextureVerticaltoColor(const vp::Image& original);
    static vp::Image ColorsToImage(const std::vector<vp::Color>& colors, int width, int height);
    static vp::TexturePtr ToTexture2D(const vp::WebCamTexture& texture);
};
