// JPEG (TurboJPEG) and PNG (libpng simplified API) decoding and encoding.
// Every failure comes back as nullopt or an empty buffer with a reason;
// nothing here aborts or longjmps past our frames on bad data.
#include "platform/image/Image.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/files/Paths.h"
#include "platform/image/ImageOps.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

// Guards against headers that claim absurd sizes; the RGBA buffer would
// otherwise be the first thing to fail. A JPEG is decoded scaled, so only
// its scaled size counts against kMaxDecodedSide; a PNG is decoded whole
// first, so its full size is held to this (128 MB for a moment).
constexpr int64_t kMaxPngPixels = int64_t(1) << 25;
constexpr int kMaxSide = 1 << 16;

bool IsJpeg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

bool IsPng(const uint8_t* d, size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return n >= 8 && std::memcmp(d, sig, 8) == 0;
}

bool SizeAllowed(int64_t w, int64_t h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

// The scale (as a fraction of the full size) at which a w x h picture shown
// at `hint` looks as sharp as it can: the fitted-inside size over the full
// size, 1 without a hint.
double WantedScale(int w, int h, DecodeHint hint) {
    if (hint.width <= 0 || hint.height <= 0) return 1.0;
    return std::min(1.0, std::min(double(hint.width) / w, double(hint.height) / h));
}

// Callers that pass no error string still get the reason into the log, so a
// bad picture never fails silently.
std::nullopt_t Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    else Log::Warning("Image decode failed: " + reason);
    return std::nullopt;
}

struct TjHandle {
    tjhandle h;
    explicit TjHandle(tjhandle handle) : h(handle) {}
    ~TjHandle() { if (h) tjDestroy(h); }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
};

std::optional<Image> DecodeJpeg(const uint8_t* data, size_t size, std::string* error, DecodeHint hint) {
    if (size > 0xFFFFFFFFu) return Fail(error, "JPEG too large");
    TjHandle tj(tjInitDecompress());
    if (!tj.h) return Fail(error, std::string("TurboJPEG init failed: ") + tjGetErrorStr2(nullptr));
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.h, data, static_cast<unsigned long>(size), &w, &h, &subsamp, &colorspace) != 0)
        return Fail(error, std::string("bad JPEG header: ") + tjGetErrorStr2(tj.h));
    if (!SizeAllowed(w, h))
        return Fail(error, "JPEG size out of range: " + std::to_string(w) + "x" + std::to_string(h));
    // Of the eighths TurboJPEG decodes directly, the smallest that still
    // fills the shown size, within the cap; the full size without a hint.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    const double wanted = WantedScale(w, h, hint);
    int sw = 0, sh = 0;
    double chosen = 0;
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        const double k = double(f.num) / f.denom;
        if (k > 1.0) continue;
        const int fw = TJSCALED(w, f), fh = TJSCALED(h, f);
        if (fw > kMaxDecodedSide || fh > kMaxDecodedSide) continue;
        // Prefer the smallest scale at or above the wanted one; failing
        // that, the largest below it.
        const bool better = chosen == 0 || (k >= wanted ? (chosen < wanted || k < chosen) : (chosen < wanted && k > chosen));
        if (better) {
            chosen = k;
            sw = fw;
            sh = fh;
        }
    }
    if (chosen == 0)
        return Fail(error, "JPEG too large: " + std::to_string(w) + "x" + std::to_string(h) + " is more than " +
                               std::to_string(kMaxDecodedSide) + " on the long side even at 1/8");
    Image img;
    img.width = sw;
    img.height = sh;
    img.rgba.resize(size_t(sw) * size_t(sh) * 4);
    // LIMITSCANS stops crafted progressive files from spinning for minutes.
    if (tjDecompress2(tj.h, data, static_cast<unsigned long>(size), img.rgba.data(), sw, 0, sh, TJPF_RGBA,
                      TJFLAG_LIMITSCANS) != 0) {
        std::string why = tjGetErrorStr2(tj.h);
        if (tjGetErrorCode(tj.h) != TJERR_WARNING) return Fail(error, "JPEG decode error: " + why);
        // A warning (typically a slightly short file) still leaves a whole
        // picture, with the missing rows filled in by the decoder.
        Log::Warning("JPEG decoded with a warning: " + why);
    }
    return img;
}

std::optional<Image> DecodePng(const uint8_t* data, size_t size, std::string* error, DecodeHint hint) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        std::string why = png.message;
        png_image_free(&png);
        return Fail(error, "bad PNG header: " + why);
    }
    if (!SizeAllowed(png.width, png.height) || int64_t(png.width) * png.height > kMaxPngPixels) {
        std::string why = "PNG size out of range: " + std::to_string(png.width) + "x" +
                          std::to_string(png.height);
        png_image_free(&png);
        return Fail(error, why);
    }
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.width = int(png.width);
    img.height = int(png.height);
    img.rgba.resize(PNG_IMAGE_SIZE(png));
    // finish_read frees the png_image's internals on success and on failure.
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr))
        return Fail(error, std::string("PNG decode error: ") + png.message);
    // libpng has no scaled decoding: shrink afterwards to what is shown, and
    // always within the cap.
    double k = WantedScale(img.width, img.height, hint);
    k = std::min(k, double(kMaxDecodedSide) / std::max(img.width, img.height));
    if (k < 1.0) {
        const int w = std::max(1, int(std::ceil(img.width * k))), h = std::max(1, int(std::ceil(img.height * k)));
        img = Resize(img, std::min(w, kMaxDecodedSide), std::min(h, kMaxDecodedSide));
    }
    return img;
}

bool Encodable(const Image& image, const char* what) {
    if (image.empty() || image.width > kMaxSide || image.height > kMaxSide ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        Log::Warning(std::string(what) + " encode refused: image is empty or its buffer size is wrong (" +
                     std::to_string(image.width) + "x" + std::to_string(image.height) + ")");
        return false;
    }
    return true;
}

}  // namespace

std::optional<Image> DecodeImage(const uint8_t* data, size_t size, std::string* error, DecodeHint hint) {
    if (!data || size == 0) return Fail(error, "no image data");
    if (IsJpeg(data, size)) return DecodeJpeg(data, size, error, hint);
    if (IsPng(data, size)) return DecodePng(data, size, error, hint);
    return Fail(error, "unknown image format (neither JPEG nor PNG)");
}

std::optional<Image> LoadImageFile(const std::string& path, std::string* error, DecodeHint hint) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) return Fail(error, "cannot read " + path);
    std::string why;
    auto img = DecodeImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), &why, hint);
    if (!img) return Fail(error, path + ": " + why);
    return img;
}

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
    if (!Encodable(image, "JPEG")) return {};
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    TjHandle tj(tjInitCompress());
    if (!tj.h) {
        Log::Warning(std::string("TurboJPEG init failed: ") + tjGetErrorStr2(nullptr));
        return {};
    }
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    if (tjCompress2(tj.h, image.rgba.data(), image.width, 0, image.height, TJPF_RGBA, &buf, &len,
                    TJSAMP_420, quality, 0) != 0) {
        Log::Warning(std::string("JPEG encode error: ") + tjGetErrorStr2(tj.h));
        tjFree(buf);
        return {};
    }
    std::vector<uint8_t> out(buf, buf + len);
    tjFree(buf);
    return out;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    if (!Encodable(image, "PNG")) return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Written once into a buffer of the largest size a PNG of this image can
    // have, instead of a first pass that only learns the size.
    png_alloc_size_t len = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<uint8_t> out(len);
    if (!png_image_write_to_memory(&png, out.data(), &len, 0, image.rgba.data(), 0, nullptr)) {
        Log::Warning(std::string("PNG encode error: ") + png.message);
        png_image_free(&png);
        return {};
    }
    out.resize(len);
    return out;
}

}  // namespace vp
