// A checked reader of the one Exif tag the app needs. Every offset is taken
// from the file and tested against what is left before it is used.
#include "platform/image/ExifOrientation.h"

#include <algorithm>

namespace vp {
namespace {

// Finds the orientation by walking the JPEG's segments to the Exif block and reading one entry of
// the TIFF directory inside it, then rearranges pixels to suit. JpegOrientation does the walk and
// passes the block's body to FromTiff, which reads through Tiff's bounds-checked readers.
// ApplyOrientation needs only the resulting number, so the two steps can run apart. A parse that
// fails gives 1, and that value makes ApplyOrientation return the picture as it was.
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;

// Offsets count from p, the byte-order mark, not from the start of the JPEG, because TIFF offsets
// are relative to that mark.
struct Tiff {
    const uint8_t* p;
    size_t n;
    bool little;

    bool U16(size_t at, uint16_t* out) const {
        // Testing n - at only after ruling out at > n keeps the subtraction from wrapping; at + 2
        // > n could wrap for a huge offset.
        if (at > n || n - at < 2) return false;
        *out = little ? uint16_t(p[at] | p[at + 1] << 8) : uint16_t(p[at] << 8 | p[at + 1]);
        return true;
    }
    bool U32(size_t at, uint32_t* out) const {
        if (at > n || n - at < 4) return false;
        const uint32_t b0 = p[at], b1 = p[at + 1], b2 = p[at + 2], b3 = p[at + 3];
        *out = little ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b0 << 24 | b1 << 16 | b2 << 8 | b3);
        return true;
    }
};

// The orientation in the TIFF structure of an Exif block, 1 when absent.
int FromTiff(const uint8_t* p, size_t n) {
    if (n < 8) return 1;
    Tiff t{p, n, false};
    // The byte order has to be settled before the first U16 or U32, since it decides how each
    // later number is put together.
    if (p[0] == 'I' && p[1] == 'I') t.little = true;
    else if (!(p[0] == 'M' && p[1] == 'M')) return 1;
    uint16_t magic = 0;
    uint32_t ifd = 0;
    if (!t.U16(2, &magic) || magic != 42 || !t.U32(4, &ifd)) return 1;
    uint16_t count = 0;
    if (!t.U16(ifd, &count)) return 1;
    for (uint32_t i = 0; i < count; ++i) {
        // Entries are 12 bytes each and follow the 2-byte count: with the directory at 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        const size_t entry = size_t(ifd) + 2 + size_t(i) * 12;
        uint16_t tag = 0, type = 0, value = 0;
        uint32_t items = 0;
        if (!t.U16(entry, &tag) || !t.U16(entry + 2, &type) || !t.U32(entry + 4, &items)) return 1;
        if (tag != kOrientationTag) continue;
        // A single 16-bit value sits in the first two bytes of the entry's value field, so it is
        // read in place at entry + 8 with no offset to follow.
        if (type != kShortType || items != 1 || !t.U16(entry + 8, &value)) return 1;
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

}  // namespace

int JpegOrientation(const uint8_t* data, size_t size) {
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    size_t at = 2;
    // The Exif block sits among the first segments, before the scan.
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return 1;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the scan or the end: no Exif before it
        // The length counts its own two bytes but not the marker's two, hence the minimum of 2 and
        // the limit of size - at - 2, which the loop condition keeps from wrapping.
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || length > size - at - 2) return 1;
        const uint8_t* body = data + at + 4;
        const size_t bodySize = length - 2;
        static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
        // Other data such as XMP also uses APP1, so the signature decides; a segment without it is
        // skipped and the walk goes on.
        if (marker == 0xE1 && bodySize >= 6 && std::equal(kExif, kExif + 6, body))
            return FromTiff(body + 6, bodySize - 6);
        at += 2 + length;
    }
    return 1;
}

Image ApplyOrientation(const Image& src, int orientation) {
    // The loop indexes by width and height alone, so a buffer of another size must be turned away
    // here.
    if (orientation < 2 || orientation > 8 || src.empty() ||
        src.rgba.size() != size_t(src.width) * size_t(src.height) * 4)
        return src;
    const int W = src.width, H = src.height;
    const bool swap = orientation >= 5;
    Image out;
    out.width = swap ? H : W;
    out.height = swap ? W : H;
    out.rgba.resize(src.rgba.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The mapping runs from output to source, so each output pixel is written exactly
            // once. For a 4 x 3 source and orientation 6 the output is 3 x 4, and its top-left
            // pixel reads source (0, 2), the bottom-left one.
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = W - 1 - x; break;
                case 3: sx = W - 1 - x; sy = H - 1 - y; break;
                case 4: sy = H - 1 - y; break;
                case 5: sx = y; sy = x; break;                  // transpose
                case 6: sx = y; sy = H - 1 - x; break;          // a quarter clockwise
                case 7: sx = W - 1 - y; sy = H - 1 - x; break;  // transverse
                case 8: sx = W - 1 - y; sy = x; break;          // a quarter counter-clockwise
                default: break;
            }
            const uint8_t* s = &src.rgba[(size_t(sy) * size_t(W) + size_t(sx)) * 4];
            uint8_t* d = &out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = s[3];
        }
    return out;
}

}  // namespace vp
