// Mip chains, trilinear sampling, mirrors and quarter turns of RGBA pictures.
#include "platform/image/PictureOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vp {
namespace {

// Resamples pictures through a chain of halved copies, and mirrors or turns them by moving whole
// pixels. ResizeTrilinear picks two neighbouring levels from BuildMipChain, samples both at the
// same normalised point and mixes them; the mirrors and RotateQuarter copy bytes with no
// filtering. The public functions check their source with Valid first, because the helpers index
// by width and height without checking, and an invalid source gives an empty result. Nothing is
// shared between calls, and the source is never changed.
bool Valid(const Image& img) {
    return !img.empty() && img.rgba.size() == size_t(img.width) * size_t(img.height) * 4;
}

Image Blank(int w, int h) {
    Image out;
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    return out;
}

// Averages 2 x 2 blocks, adding 2 before the division to round. An odd side loses its last row or
// column: 5 wide becomes 2, read from columns 0 to 3. A side of 1 stays 1, and the clamped indices
// then read the same row or column twice.
Image Halve(const Image& src) {
    const int w = std::max(1, src.width / 2), h = std::max(1, src.height / 2);
    Image out = Blank(w, h);
    for (int y = 0; y < h; ++y) {
        const int y0 = std::min(y * 2, src.height - 1), y1 = std::min(y * 2 + 1, src.height - 1);
        const uint8_t* r0 = src.rgba.data() + size_t(y0) * size_t(src.width) * 4;
        const uint8_t* r1 = src.rgba.data() + size_t(y1) * size_t(src.width) * 4;
        uint8_t* d = out.rgba.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(x * 2, src.width - 1) * 4, x1 = std::min(x * 2 + 1, src.width - 1) * 4;
            for (int c = 0; c < 4; ++c)
                d[x * 4 + c] = uint8_t((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4);
        }
    }
    return out;
}

// Bilinear sample of level `img` at normalised coordinates (u, v) in [0, 1],
// pixel centres at half steps, edges clamped; writes 4 floats.
inline void Sample(const Image& img, float u, float v, float out[4]) {
    // At width 4, u = 0.5 gives 1.5, an equal mix of pixels 1 and 2. Normalised coordinates let
    // one (u, v) address the same spot on levels of different sizes.
    const float fx = std::clamp(u * float(img.width) - 0.5f, 0.f, float(img.width - 1));
    const float fy = std::clamp(v * float(img.height) - 0.5f, 0.f, float(img.height - 1));
    const int xa = int(fx), ya = int(fy);
    const int xb = std::min(xa + 1, img.width - 1), yb = std::min(ya + 1, img.height - 1);
    const float tx = fx - float(xa), ty = fy - float(ya);
    const size_t stride = size_t(img.width) * 4;
    const uint8_t* a = img.rgba.data() + size_t(ya) * stride;
    const uint8_t* b = img.rgba.data() + size_t(yb) * stride;
    for (int c = 0; c < 4; ++c) {
        const float top = a[xa * 4 + c] + (a[xb * 4 + c] - a[xa * 4 + c]) * tx;
        const float bot = b[xa * 4 + c] + (b[xb * 4 + c] - b[xa * 4 + c]) * tx;
        out[c] = top + (bot - top) * ty;
    }
}

}  // namespace

// Level 0 is a full copy of the source, and each level after it is made from the one before: 5 x
// 3, then 2 x 1, then 1 x 1. The loop ends because Halve shrinks any side above 1. An invalid
// source gives an empty chain.
std::vector<Image> BuildMipChain(const Image& src) {
    std::vector<Image> chain;
    if (!Valid(src)) return chain;
    chain.push_back(src);
    while (chain.back().width > 1 || chain.back().height > 1) chain.push_back(Halve(chain.back()));
    return chain;
}

Image ResizeTrilinear(const Image& src, int w, int h) {
    if (!Valid(src) || w <= 0 || h <= 0) return {};
    // The footprint of one target pixel on the source, in source pixels; the
    // larger side decides the level, as a GPU's isotropic filter does.
    const float footprint = std::max(float(src.width) / float(w), float(src.height) / float(h));
    const float lod = footprint > 1.f ? std::log2(footprint) : 0.f;
    // The chain stays empty when nothing shrinks, which spares a copy of the source. It must
    // outlive the loops below and not grow after this point, since a and b refer to its elements.
    std::vector<Image> chain;
    if (lod > 0.f) {
        chain = BuildMipChain(src);
    }
    const Image& base = chain.empty() ? src : chain[0];
    const int maxLevel = chain.empty() ? 0 : int(chain.size()) - 1;
    // A footprint of 3 gives a lod of about 1.58: level 1 mixed with about 58 percent of level 2.
    // At the end of the chain both indices are the last level, and the blend is 0.
    const int l0 = std::min(int(lod), maxLevel);
    const int l1 = std::min(l0 + 1, maxLevel);
    const float blend = l0 == l1 ? 0.f : lod - float(l0);
    const Image& a = chain.empty() ? base : chain[size_t(l0)];
    const Image& b = chain.empty() ? base : chain[size_t(l1)];

    Image out = Blank(w, h);
    float pa[4], pb[4];
    for (int y = 0; y < h; ++y) {
        const float v = (float(y) + 0.5f) / float(h);
        uint8_t* d = out.rgba.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x) {
            const float u = (float(x) + 0.5f) / float(w);
            Sample(a, u, v, pa);
            // With a blend of 0 the second sample could not change the result, so it is skipped.
            if (blend > 0.f) {
                Sample(b, u, v, pb);
                for (int c = 0; c < 4; ++c) pa[c] += (pb[c] - pa[c]) * blend;
            }
            for (int c = 0; c < 4; ++c) d[x * 4 + c] = uint8_t(std::clamp(pa[c] + 0.5f, 0.f, 255.f));
        }
    }
    return out;
}

Image MirrorHorizontal(const Image& src) {
    if (!Valid(src)) return {};
    Image out = Blank(src.width, src.height);
    const size_t stride = size_t(src.width) * 4;
    for (int y = 0; y < src.height; ++y) {
        const uint8_t* row = src.rgba.data() + size_t(y) * stride;
        uint8_t* dst = out.rgba.data() + size_t(y) * stride;
        // Pixels move as whole groups of 4 bytes, so the channel order within each is kept while
        // the columns reverse.
        for (int x = 0; x < src.width; ++x) std::memcpy(dst + size_t(src.width - 1 - x) * 4, row + size_t(x) * 4, 4);
    }
    return out;
}

Image MirrorVertical(const Image& src) {
    if (!Valid(src)) return {};
    Image out = Blank(src.width, src.height);
    const size_t stride = size_t(src.width) * 4;
    // Only the order of rows changes, so each row is copied in one piece.
    for (int y = 0; y < src.height; ++y)
        std::memcpy(out.rgba.data() + size_t(src.height - 1 - y) * stride, src.rgba.data() + size_t(y) * stride,
                    stride);
    return out;
}

Image RotateQuarter(const Image& src, Turn turn) {
    if (!Valid(src)) return {};
    const int W = src.width, H = src.height;
    // The sides swap, so an output row is H pixels long; that is why H is the row step in the
    // index below.
    Image out = Blank(H, W);
    // Rows here run top to bottom. Clockwise, source (x, y) lands at
    // (H-1-y, x); counterclockwise at (y, W-1-x).
    for (int y = 0; y < H; ++y) {
        const uint8_t* row = src.rgba.data() + size_t(y) * size_t(W) * 4;
        for (int x = 0; x < W; ++x) {
            // With a 3 x 2 source, pixel (0, 0) goes clockwise to index 0 * 2 + 1 = 1, the
            // top-right corner, and counterclockwise to 2 * 2 + 0 = 4, the bottom-left. Any turn
            // other than Clockwise takes the second path.
            const size_t to = turn == Turn::Clockwise ? size_t(x) * size_t(H) + size_t(H - 1 - y)
                                                      : size_t(W - 1 - x) * size_t(H) + size_t(y);
            std::memcpy(out.rgba.data() + to * 4, row + size_t(x) * 4, 4);
        }
    }
    return out;
}

}  // namespace vp
