/*
 * Unpacks mirrored byte pictures into float colour arrays and packs such arrays back into bytes,
 * the caller supplying the width and height because an array carries neither.
 */
#include "sources/TextureBridges.h"

#include "platform/camera/WebCamTexture.h"
#include "platform/image/PictureOps.h"

namespace {
std::vector<vp::Color> ToColors(const vp::Image& img) {
    std::vector<vp::Color> out(size_t(img.width) * size_t(img.height));
    // Pixel i starts at byte i * 4, so the array keeps the picture's row order.
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = &img.rgba[i * 4];
        out[i] = vp::Color::RGBA(p[0], p[1], p[2], p[3]);
    }
    return out;
}
}  // namespace

std::vector<vp::Color> TextureBridges::FlipTextureHorizontaltoColor(const vp::Image& original) {
    return ToColors(vp::MirrorHorizontal(original));
}

std::vector<vp::Color> TextureBridges::FlipTextureVerticaltoColor(const vp::Image& original) {
    return ToColors(vp::MirrorVertical(original));
}

vp::Image TextureBridges::ColorsToImage(const std::vector<vp::Color>& colors, int width, int height) {
    vp::Image img;
    // A size that does not match the array gives an empty picture, which also keeps the loop below
    // inside both buffers.
    if (width <= 0 || height <= 0 || colors.size() != size_t(width) * size_t(height)) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(colors.size() * 4);
    // Clamping first keeps an out-of-range colour from wrapping round in the byte, and adding 0.5
    // rounds to nearest: 0.5 gives 127.5 + 0.5, stored as 128.
    auto byte = [](float v) { return uint8_t(vp::Clamp01(v) * 255.f + 0.5f); };
    for (size_t i = 0; i < colors.size(); ++i) {
        img.rgba[i * 4] = byte(colors[i].r);
        img.rgba[i * 4 + 1] = byte(colors[i].g);
        img.rgba[i * 4 + 2] = byte(colors[i].b);
        img.rgba[i * 4 + 3] = byte(colors[i].a);
    }
    return img;
}

vp::TexturePtr TextureBridges::ToTexture2D(const vp::WebCamTexture& texture) {
    // The camera's own picture object, refreshed in place by each frame:
    // nothing is copied here.
    return texture.texture();
}
