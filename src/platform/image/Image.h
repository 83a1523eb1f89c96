#pragma once
// Decoded pictures in CPU memory (RGBA, 8 bits a channel, rows top to bottom)
// and the codecs that read and write them: JPEG through TurboJPEG, PNG
// through libpng. Safe to call from worker threads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vp {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
};

// Sizes `pixels` to `bytes` zeroed bytes. A large buffer is asked for in
// the system's huge pages where it has them: its first touch (the zeroing)
// then costs a tenth of what 4 KB pages cost (about 0.5 ms per MB here), the
// main share of decoding a whole-screen picture or making a frame.
void SizePixels(std::vector<uint8_t>& pixels, size_t bytes);

// The longest side a decoded picture may have (64 MB of RGBA at most, which
// a phone can hold). Larger pictures are decoded scaled down.
constexpr int kMaxDecodedSide = 4096;

// The size in pixels a picture is shown at (fitted inside, aspect kept); a
// JPEG is then decoded with TurboJPEG's scaled decoding at the smallest
// eighth that still fills it, a large PNG shrunk after decoding. Zero: as
// large as allowed.
struct DecodeHint {
    int width = 0;
    int height = 0;
};

// JPEG or PNG, chosen by the data's signature; CMYK and YCCK JPEGs come out
// as RGB. A picture above the cap comes out shrunk within it: a JPEG at an
// eighth and then shrunk, a PNG above 32 megapixels read a row at a time
// and shrunk as it is read (up to 16384 x 16384; interlaced ones that large
// are refused). nullopt and a reason in `error` for anything that is not a
// whole, decodable picture.
std::optional<Image> DecodeImage(const uint8_t* data, size_t size, std::string* error = nullptr,
                                 DecodeHint hint = {});
std::optional<Image> LoadImageFile(const std::string& path, std::string* error = nullptr, DecodeHint hint = {});

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 75);
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace vp
