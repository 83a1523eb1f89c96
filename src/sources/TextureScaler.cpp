// Fit arithmetic in single precision, as the thumbnails have always been
// sized, then a software resample of the chosen quality.
#include "sources/TextureScaler.h"

#include "platform/image/ImageOps.h"
#include "platform/image/PictureOps.h"

TextureScaler::Size TextureScaler::FitSize(int w, int h, float width, float height) {
    const float rx = float(w) / width;
    const float ry = float(h) / height;
    const float k = rx > ry ? width / rx : height / ry;
    return {int(rx * k), int(ry * k)};
}

vp::Image TextureScaler::ScaleImage(const vp::Image& src, float width, float height, FilterMode mode) {
    if (src.empty() || width <= 0 || height <= 0) return {};
    Size s = FitSize(src.width, src.height, width, height);
    // FitSize cuts fractions off, so a very thin picture can lose a side: 1000 x 1 in a 100 x 100
    // box comes to 100 x 0.1, which is 100 x 0.
    if (s.width <= 0 || s.height <= 0) return {};
    switch (mode) {
        case FilterMode::Trilinear: return vp::ResizeTrilinear(src, s.width, s.height);
        // Point and Bilinear share the plain Resize below; Trilinear alone has its own resampler.
        case FilterMode::Bilinear:
        case FilterMode::Point: break;
    }
    return vp::Resize(src, s.width, s.height);
}

vp::TexturePtr TextureScaler::ScaleTexture(const vp::Texture& src, float width, float height, FilterMode mode) {
    vp::Image out = ScaleImage(src.image(), width, height, mode);
    // Empty also covers a side cut to zero, so a source with pixels can still give null.
    if (out.empty()) return nullptr;
    return vp::Texture::FromImage(std::move(out), src.name() + "-scaled");
}
