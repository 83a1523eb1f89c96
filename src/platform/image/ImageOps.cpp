// Box-filter shrinking and bilinear enlarging of RGBA pictures.
#include "platform/image/ImageOps.h"

#include <algorithm>
#include <cstdint>

namespace vp {
namespace {

// Each destination pixel averages the source pixels whose index falls in its
// span; spans are at least one pixel wide so nothing divides by zero.
Image BoxShrink(const Image& src, int w, int h) {
    Image out;
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    const size_t wn = size_t(w);
    // Column spans are the same for each output row, so they are worked out once. Shrinking 5
    // columns to 2 gives [0, 2) and [2, 5): neighbours meet without gap or overlap. The 64-bit
    // product keeps x * width from overflowing.
    std::vector<int> x0(wn), x1(wn);
    for (size_t x = 0; x < wn; ++x) {
        x0[x] = int(int64_t(x) * src.width / w);
        x1[x] = std::max(x0[x] + 1, int(int64_t(x + 1) * src.width / w));
    }
    // Holds one sum per source column and channel. 32 bits have room for about 16.8 million rows
    // of 255.
    std::vector<uint32_t> row(size_t(src.width) * 4);
    for (int y = 0; y < h; ++y) {
        int y0 = int(int64_t(y) * src.height / h);
        int y1 = std::max(y0 + 1, int(int64_t(y + 1) * src.height / h));
        // Sum the source rows of this span first; then each output pixel is
        // a short horizontal sum.
        std::fill(row.begin(), row.end(), 0u);
        for (int sy = y0; sy < y1; ++sy) {
            const uint8_t* s = src.rgba.data() + size_t(sy) * size_t(src.width) * 4;
            for (size_t i = 0; i < row.size(); ++i) row[i] += s[i];
        }
        uint8_t* d = out.rgba.data() + size_t(y) * size_t(w) * 4;
        for (size_t x = 0; x < wn; ++x) {
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sx = x0[x]; sx < x1[x]; ++sx)
                for (size_t c = 0; c < 4; ++c) sum[c] += row[size_t(sx) * 4 + c];
            uint64_t n = uint64_t(x1[x] - x0[x]) * uint64_t(y1 - y0);
            // Adding n / 2 rounds to nearest instead of down: a sum of 7 over 2 pixels gives 4,
            // not 3.
            for (size_t c = 0; c < 4; ++c) d[x * 4 + c] = uint8_t((sum[c] + n / 2) / n);
        }
    }
    return out;
}

// Pixel centres are aligned (half-pixel offsets), edges clamp.
Image Bilinear(const Image& src, int w, int h) {
    Image out;
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    const float sxScale = float(src.width) / float(w);
    const float syScale = float(src.height) / float(h);
    const size_t wn = size_t(w);
    std::vector<size_t> xa(wn), xb(wn);
    std::vector<float> xf(wn);
    for (size_t x = 0; x < wn; ++x) {
        // Going from 2 columns to 4, the scale is 0.5: output 1 lands at 0.25, a quarter of the
        // way from column 0 to 1, while output 0 would land at -0.25 and is clamped to 0.
        float fx = std::clamp((float(x) + 0.5f) * sxScale - 0.5f, 0.f, float(src.width - 1));
        xa[x] = size_t(fx);
        xb[x] = std::min(xa[x] + 1, size_t(src.width - 1));
        xf[x] = fx - float(xa[x]);
    }
    for (int y = 0; y < h; ++y) {
        float fy = std::clamp((float(y) + 0.5f) * syScale - 0.5f, 0.f, float(src.height - 1));
        int ya = int(fy);
        // On the last row both neighbours are that same row, so the read stays inside the buffer.
        int yb = std::min(ya + 1, src.height - 1);
        float ty = fy - float(ya);
        const uint8_t* ra = src.rgba.data() + size_t(ya) * size_t(src.width) * 4;
        const uint8_t* rb = src.rgba.data() + size_t(yb) * size_t(src.width) * 4;
        uint8_t* d = out.rgba.data() + size_t(y) * size_t(w) * 4;
        for (size_t x = 0; x < wn; ++x) {
            float tx = xf[x];
            for (size_t c = 0; c < 4; ++c) {
                float top = ra[xa[x] * 4 + c] + (ra[xb[x] * 4 + c] - ra[xa[x] * 4 + c]) * tx;
                float bot = rb[xa[x] * 4 + c] + (rb[xb[x] * 4 + c] - rb[xa[x] * 4 + c]) * tx;
                // The cast truncates, so 0.5 is added first to round to nearest.
                d[x * 4 + c] = uint8_t(std::clamp(top + (bot - top) * ty + 0.5f, 0.f, 255.f));
            }
        }
    }
    return out;
}

}  // namespace

Image Resize(const Image& src, int w, int h) {
    // Both helpers trust width and height when indexing, so the buffer size is checked before
    // either runs.
    if (src.empty() || w <= 0 || h <= 0 ||
        src.rgba.size() != size_t(src.width) * size_t(src.height) * 4)
        return {};
    if (w == src.width && h == src.height) return src;
    // Both sides must shrink or stay equal to get the box filter; 100 x 50 to 50 x 80 goes to
    // Bilinear for both axes.
    if (w <= src.width && h <= src.height) return BoxShrink(src, w, h);
    return Bilinear(src, w, h);
}

// Works on a copy, blending each colour by its alpha. Black at alpha 128 over white gives (0 + 255
// * 127 + 127) / 255 = 127; the added 127 rounds to nearest. Opaque pixels are left as they are.
Image Flatten(const Image& src, uint32_t rgb) {
    Image out = src;
    const int bg[3] = {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        const int a = out.rgba[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c)
            out.rgba[i + c] = uint8_t((int(out.rgba[i + c]) * a + bg[c] * (255 - a) + 127) / 255);
        out.rgba[i + 3] = 255;
    }
    return out;
}

}  // namespace vp
