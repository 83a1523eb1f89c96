// JPEG (TurboJPEG) and PNG (libpng simplified API) decoding and encoding.
// Every failure comes back as nullopt or an empty buffer with a reason;
// nothing here aborts or longjmps past our frames on bad data.
#include "platform/image/Image.h"

#include <png.h>
#include <sys/mman.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/files/Paths.h"
#include "platform/image/ImageOps.h"
#include "platform/log/Log.h"

namespace vp {

void SizePixels(std::vector<uint8_t>& pixels, size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr size_t kHuge = size_t(2) << 20;
    if (bytes >= kHuge && pixels.capacity() < bytes) {
        // Reserved, not yet touched: the whole huge pages inside it are
        // marked before the zeroing faults them in.
        std::vector<uint8_t>().swap(pixels);
        pixels.reserve(bytes);
        const auto start = reinterpret_cast<uintptr_t>(pixels.data());
        const uintptr_t from = (start + kHuge - 1) / kHuge * kHuge, to = (start + bytes) / kHuge * kHuge;
        if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
#endif
    pixels.assign(bytes, 0);
}

namespace {

// Guards against headers that claim absurd sizes; the RGBA buffer would
// otherwise be the first thing to fail. A JPEG is decoded scaled, so only
// its scaled size counts against kMaxDecodedSide; a PNG is decoded whole
// first, so its full size is held to this (128 MB for a moment).
constexpr int64_t kMaxPngPixels = int64_t(1) << 25;
// Larger PNGs are read a row at a time and shrunk on the way (a 16384 x
// 16384 one at most: inflating more would take a phone minutes).
constexpr int64_t kMaxRowReadPixels = int64_t(1) << 28;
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

// TurboJPEG hands CMYK out as the Adobe files store it, inverted (255 is
// no ink), so each colour is its channel times the key.
void CmykToRgba(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const unsigned k = px[i + 3];
        px[i] = uint8_t((px[i] * k + 127) / 255);
        px[i + 1] = uint8_t((px[i + 1] * k + 127) / 255);
        px[i + 2] = uint8_t((px[i + 2] * k + 127) / 255);
        px[i + 3] = 255;
    }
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
    // Even an eighth is above the cap (a panorama of tens of thousands of
    // pixels): decode the eighth and shrink that. A JPEG side is at most
    // 65535, so the eighth is at most 8192 on a side.
    bool shrinkAfter = false;
    if (chosen == 0) {
        const tjscalingfactor eighth{1, 8};
        sw = TJSCALED(w, eighth);
        sh = TJSCALED(h, eighth);
        shrinkAfter = true;
    }
    // CMYK and YCCK (print files, some scanners) decode only to CMYK;
    // everything else straight to RGBA.
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    Image img;
    img.width = sw;
    img.height = sh;
    SizePixels(img.rgba, size_t(sw) * size_t(sh) * 4);
    // LIMITSCANS stops crafted progressive files from spinning for minutes.
    if (tjDecompress2(tj.h, data, static_cast<unsigned long>(size), img.rgba.data(), sw, 0, sh, cmyk ? TJPF_CMYK : TJPF_RGBA,
                      TJFLAG_LIMITSCANS) != 0) {
        std::string why = tjGetErrorStr2(tj.h);
        if (tjGetErrorCode(tj.h) != TJERR_WARNING) return Fail(error, "JPEG decode error: " + why);
        // A warning (typically a slightly short file) still leaves a whole
        // picture, with the missing rows filled in by the decoder.
        Log::Warning("JPEG decoded with a warning: " + why);
    }
    if (cmyk) CmykToRgba(img.rgba);
    if (shrinkAfter) {
        const double k = std::min(double(kMaxDecodedSide) / sw, double(kMaxDecodedSide) / sh);
        img = Resize(img, std::clamp(int(std::floor(sw * k)), 1, kMaxDecodedSide),
                     std::clamp(int(std::floor(sh * k)), 1, kMaxDecodedSide));
    }
    return img;
}

// libpng reports errors by longjmp. Everything this frame owns lives in
// `RowRead`, made before the setjmp and never a local that changes after it.
struct RowRead {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    std::string message;
    std::vector<uint8_t> row;
    std::vector<uint64_t> sums;   // one output row's channel sums
    std::vector<uint32_t> counts; // source pixels summed into each output pixel
    Image out;
};

void RowReadData(png_structp png, png_bytep dst, png_size_t n) {
    auto* r = static_cast<RowRead*>(png_get_io_ptr(png));
    if (n > r->size - r->at) png_error(png, "truncated PNG");
    std::memcpy(dst, r->data + r->at, n);
    r->at += n;
}

void RowReadError(png_structp png, png_const_charp msg) {
    if (auto* r = static_cast<RowRead*>(png_get_error_ptr(png))) r->message = msg ? msg : "PNG error";
    png_longjmp(png, 1);
}

void RowReadWarning(png_structp, png_const_charp) {}

// Reads a PNG row by row into a tw x th box average; interlaced files need
// the whole picture at once and are refused here.
bool ReadPngRows(RowRead& r, int tw, int th) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, RowReadError, RowReadWarning);
    if (!png) {
        r.message = "libpng init failed";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        r.message = "libpng init failed";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &r, RowReadData);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_error(png, "interlaced PNG too large to read");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected PNG row layout");
    r.row.resize(size_t(w) * 4);
    r.sums.assign(size_t(tw) * 4, 0);
    r.counts.assign(size_t(tw), 0);
    r.out.width = tw;
    r.out.height = th;
    r.out.rgba.assign(size_t(tw) * size_t(th) * 4, 0);
    int outRow = 0;
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, r.row.data(), nullptr);
        for (png_uint_32 x = 0; x < w; ++x) {
            const size_t ox = size_t(uint64_t(x) * uint64_t(tw) / w);
            for (size_t c = 0; c < 4; ++c) r.sums[ox * 4 + c] += r.row[size_t(x) * 4 + c];
            ++r.counts[ox];
        }
        // The last source row of this output row: write it out.
        const int nextOut = int(uint64_t(y + 1) * uint64_t(th) / h);
        if (nextOut != outRow || y + 1 == h) {
            uint8_t* dst = &r.out.rgba[size_t(outRow) * size_t(tw) * 4];
            for (size_t ox = 0; ox < size_t(tw); ++ox) {
                const uint64_t n = std::max<uint64_t>(1, r.counts[ox]);
                for (size_t c = 0; c < 4; ++c) dst[ox * 4 + c] = uint8_t((r.sums[ox * 4 + c] + n / 2) / n);
            }
            std::fill(r.sums.begin(), r.sums.end(), 0);
            std::fill(r.counts.begin(), r.counts.end(), 0);
            outRow = std::min(nextOut, th - 1);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::optional<Image> DecodePngRows(const uint8_t* data, size_t size, std::string* error, int tw, int th) {
    RowRead r;
    r.data = data;
    r.size = size;
    if (!ReadPngRows(r, tw, th)) return Fail(error, "PNG decode error: " + r.message);
    return std::move(r.out);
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
    if (!SizeAllowed(png.width, png.height) || int64_t(png.width) * png.height > kMaxRowReadPixels) {
        std::string why = "PNG size out of range: " + std::to_string(png.width) + "x" +
                          std::to_string(png.height);
        png_image_free(&png);
        return Fail(error, why);
    }
    if (int64_t(png.width) * png.height > kMaxPngPixels) {
        // Too large to hold whole: read row by row, shrinking as it comes.
        const int w = int(png.width), h = int(png.height);
        png_image_free(&png);
        double k = std::min(WantedScale(w, h, hint), double(kMaxDecodedSide) / std::max(w, h));
        const int tw = std::clamp(int(std::ceil(w * k)), 1, kMaxDecodedSide);
        const int th = std::clamp(int(std::ceil(h * k)), 1, kMaxDecodedSide);
        return DecodePngRows(data, size, error, tw, th);
    }
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.width = int(png.width);
    img.height = int(png.height);
    SizePixels(img.rgba, PNG_IMAGE_SIZE(png));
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
