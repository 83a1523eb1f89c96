// JPEG/PNG round trips, damaged inputs, and thumbnail resizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <png.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/image/Image.h"
#include "platform/image/ImageOps.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

// A smooth colour field with a varying alpha, so JPEG stays close and PNG
// has to keep every channel.
Image Gradient(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / std::max(w - 1, 1));
            p[1] = uint8_t(y * 255 / std::max(h - 1, 1));
            p[2] = uint8_t(128 + (x - y) / 4);
            p[3] = uint8_t((x * 7 + y * 3) % 256);
        }
    return img;
}

Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, a});
    return img;
}

const uint8_t* Px(const Image& img, int x, int y) { return &img.rgba[(size_t(y) * img.width + x) * 4]; }

double MeanAbsRgbError(const Image& a, const Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / double(a.rgba.size() / 4 * 3);
}

std::optional<Image> Decode(const std::vector<uint8_t>& bytes, std::string* error) {
    return DecodeImage(bytes.data(), bytes.size(), error);
}

class ImageCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
};

TEST_F(ImageCodecTest, JpegRoundTripIsOpaqueAndClose) {
    Image src = Gradient(96, 64);
    std::vector<uint8_t> jpg = EncodeJpeg(src);
    ASSERT_GT(jpg.size(), 4u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);

    std::string error;
    auto out = Decode(jpg, &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->width, 96);
    EXPECT_EQ(out->height, 64);
    ASSERT_EQ(out->rgba.size(), src.rgba.size());
    EXPECT_LT(MeanAbsRgbError(src, *out), 4.0);
    for (size_t i = 3; i < out->rgba.size(); i += 4) ASSERT_EQ(out->rgba[i], 255) << "JPEG has no alpha";
}

TEST_F(ImageCodecTest, JpegDefaultsToChromaSubsampling420AndQualityMatters) {
    Image src = Gradient(64, 64);
    std::vector<uint8_t> jpg = EncodeJpeg(src);
    tjhandle tj = tjInitDecompress();
    int w, h, subsamp, cs;
    ASSERT_EQ(tjDecompressHeader3(tj, jpg.data(), jpg.size(), &w, &h, &subsamp, &cs), 0);
    tjDestroy(tj);
    EXPECT_EQ(subsamp, TJSAMP_420);
    EXPECT_EQ(EncodeJpeg(src, 75), jpg) << "default quality is 75";
    EXPECT_GT(EncodeJpeg(src, 95).size(), EncodeJpeg(src, 30).size());
}

TEST_F(ImageCodecTest, PngRoundTripIsExactIncludingAlpha) {
    Image src = Gradient(33, 17);  // odd sizes catch stride mistakes
    std::vector<uint8_t> png = EncodePng(src);
    ASSERT_GT(png.size(), 8u);
    std::string error;
    auto out = Decode(png, &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->width, 33);
    EXPECT_EQ(out->height, 17);
    EXPECT_EQ(out->rgba, src.rgba);
}

TEST_F(ImageCodecTest, GrayPngDecodesToOpaqueRgba) {
    const uint8_t gray[6] = {0, 50, 100, 150, 200, 255};
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = 3;
    img.height = 2;
    img.format = PNG_FORMAT_GRAY;
    png_alloc_size_t len = 0;
    ASSERT_TRUE(png_image_write_get_memory_size(img, len, 0, gray, 0, nullptr));
    std::vector<uint8_t> bytes(len);
    ASSERT_TRUE(png_image_write_to_memory(&img, bytes.data(), &len, 0, gray, 0, nullptr));
    bytes.resize(len);

    auto out = Decode(bytes, nullptr);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->rgba.size(), 6u * 4);
    for (int i = 0; i < 6; ++i) {
        const uint8_t* p = &out->rgba[size_t(i) * 4];
        EXPECT_EQ(p[0], gray[i]);
        EXPECT_EQ(p[1], gray[i]);
        EXPECT_EQ(p[2], gray[i]);
        EXPECT_EQ(p[3], 255);
    }
}

TEST_F(ImageCodecTest, DamagedInputsFailWithAReason) {
    const std::vector<uint8_t> jpg = EncodeJpeg(Gradient(64, 64));
    const std::vector<uint8_t> png = EncodePng(Gradient(64, 64));
    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(std::min(n, v.size()));
        return v;
    };
    auto flipped = [](std::vector<uint8_t> v, size_t at) {
        v[at] ^= 0x5A;
        return v;
    };
    // A JPEG frame header claiming 0 x 0: the marker layout of a real file
    // with the size fields zeroed.
    std::vector<uint8_t> zeroSizeJpg = jpg;
    for (size_t i = 2; i + 8 < zeroSizeJpg.size(); ++i)
        if (zeroSizeJpg[i] == 0xFF && zeroSizeJpg[i + 1] == 0xC0) {
            std::memset(&zeroSizeJpg[i + 5], 0, 4);
            break;
        }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"gif signature", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"jpeg signature only", {0xFF, 0xD8, 0xFF}},
        {"jpeg cut inside headers", cut(jpg, 120)},
        {"jpeg zero size", zeroSizeJpg},
        {"png signature only", cut(png, 8)},
        {"png cut after header", cut(png, 40)},
        {"png cut in the middle", cut(png, png.size() / 2)},
        {"png with damaged pixel data", flipped(png, png.size() / 2)},
    };
    for (const Case& c : cases) {
        std::string error;
        auto out = DecodeImage(c.bytes.data(), c.bytes.size(), &error);
        EXPECT_FALSE(out) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// A real small JPEG whose frame header claims another size: TurboJPEG fills
// the missing rows, so a huge picture can be tried without making one.
std::vector<uint8_t> JpegClaiming(int w, int h) {
    std::vector<uint8_t> jpg = EncodeJpeg(Gradient(64, 64));
    for (size_t i = 2; i + 8 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            jpg[i + 5] = uint8_t(h >> 8);
            jpg[i + 6] = uint8_t(h);
            jpg[i + 7] = uint8_t(w >> 8);
            jpg[i + 8] = uint8_t(w);
            break;
        }
    return jpg;
}

// Pictures are decoded at about the size they are shown at (TurboJPEG's
// eighths) and never above 4096 on the long side: an 11500 x 11500 JPEG
// used to take half a gigabyte for a thumbnail.
TEST_F(ImageCodecTest, JpegsAreDecodedScaledToTheShownSizeWithinTheCap) {
    const struct {
        int w, h;
        DecodeHint hint;
        int wantW, wantH;  // 0: refused
    } cases[] = {
        {1600, 900, {1600, 900}, 1600, 900},     // shown at full size
        {1600, 900, {}, 1600, 900},              // no hint: full size
        {4000, 3000, {1600, 900}, 1500, 1125},   // 3/8 is the smallest eighth that fills 1200 x 900
        {4000, 3000, {440, 248}, 500, 375},      // a thumbnail: 1/8
        {800, 450, {1600, 900}, 800, 450},       // never enlarged
        {8000, 4000, {}, 4000, 2000},            // the cap: 1/2
        {11500, 11500, {1600, 900}, 1438, 1438}, // 1/8
        {11500, 11500, {}, 2875, 2875},          // the cap: 1/4
        {40000, 100, {}, 4096, 10},              // 5000 even at 1/8: the eighth shrunk to the cap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " shown at " + std::to_string(c.hint.width) +
                     "x" + std::to_string(c.hint.height));
        const auto jpg = JpegClaiming(c.w, c.h);
        std::string error;
        auto out = DecodeImage(jpg.data(), jpg.size(), &error, c.hint);
        if (c.wantW == 0) {
            EXPECT_FALSE(out);
            EXPECT_NE(error.find("too large"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(out) << error;
        EXPECT_EQ(out->width, c.wantW);
        EXPECT_EQ(out->height, c.wantH);
        EXPECT_EQ(out->rgba.size(), size_t(c.wantW) * c.wantH * 4);
    }
}

TEST_F(ImageCodecTest, LargePngsAreShrunkToTheShownSizeWithinTheCap) {
    const auto png = EncodePng(Solid(5000, 60, 10, 200, 30));
    std::string error;
    auto capped = DecodeImage(png.data(), png.size(), &error);
    ASSERT_TRUE(capped) << error;
    EXPECT_EQ(capped->width, kMaxDecodedSide);
    EXPECT_EQ(capped->height, 50);
    EXPECT_EQ(Px(*capped, 100, 20)[1], 200);
    auto shown = DecodeImage(png.data(), png.size(), &error, {1000, 1000});
    ASSERT_TRUE(shown) << error;
    EXPECT_EQ(shown->width, 1000);
    EXPECT_EQ(shown->height, 12);
    // A header claiming more than a phone can hold is refused before any pixel.
    const auto huge = EncodePng(Solid(1, 1, 0, 0, 0));
    std::vector<uint8_t> claim = huge;
    const uint32_t side = 20000;  // IHDR width and height, big-endian, at bytes 16..23
    for (int k = 0; k < 2; ++k)
        for (int b = 0; b < 4; ++b) claim[size_t(16 + 4 * k + b)] = uint8_t(side >> (24 - 8 * b));
    EXPECT_FALSE(DecodeImage(claim.data(), claim.size(), &error));
}

// Print files and some scanners write CMYK (stored inverted, as Adobe
// does) or YCCK; they come out as the RGB they show.
TEST_F(ImageCodecTest, CmykJpegsDecodeToTheirColours) {
    const struct {
        uint8_t c, m, y, k;  // as stored: 255 is no ink
        uint8_t r, g, b;
    } cases[] = {
        {255, 0, 0, 255, 255, 0, 0},       // magenta and yellow ink: red
        {0, 255, 255, 255, 0, 255, 255},   // cyan ink
        {255, 255, 255, 255, 255, 255, 255},
        {255, 255, 255, 0, 0, 0, 0},       // key only: black
        {255, 255, 255, 128, 128, 128, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        std::vector<uint8_t> cmyk;
        for (int i = 0; i < 64 * 64; ++i) cmyk.insert(cmyk.end(), {c.c, c.m, c.y, c.k});
        tjhandle tj = tjInitCompress();
        unsigned char* buf = nullptr;
        unsigned long len = 0;
        ASSERT_EQ(tjCompress2(tj, cmyk.data(), 64, 0, 64, TJPF_CMYK, &buf, &len, TJSAMP_444, 95, 0), 0);
        std::vector<uint8_t> jpg(buf, buf + len);
        tjFree(buf);
        tjDestroy(tj);
        std::string error;
        auto out = Decode(jpg, &error);
        ASSERT_TRUE(out) << error;
        EXPECT_NEAR(Px(*out, 30, 30)[0], c.r, 6);
        EXPECT_NEAR(Px(*out, 30, 30)[1], c.g, 6);
        EXPECT_NEAR(Px(*out, 30, 30)[2], c.b, 6);
        EXPECT_EQ(Px(*out, 30, 30)[3], 255);
    }
}

namespace {
// A PNG of w x h written a row at a time (the test never holds the whole
// picture): the left half red, the right half blue.
std::vector<uint8_t> WidePng(int w, int h) {
    struct Sink {
        static void Write(png_structp png, png_bytep d, png_size_t n) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
            out->insert(out->end(), d, d + n);
        }
        static void Flush(png_structp) {}
    };
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(size_t(w) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Sink::Write, Sink::Flush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int x = 0; x < w; ++x) {
        row[size_t(x) * 3] = x < w / 2 ? 240 : 0;
        row[size_t(x) * 3 + 2] = x < w / 2 ? 0 : 240;
    }
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
}  // namespace

// A PNG too large to hold whole (6400 x 6000, 38 megapixels) is read a row
// at a time and comes out shrunk, not refused.
TEST_F(ImageCodecTest, PngsAboveThePixelCapAreReadScaled) {
    const auto png = WidePng(6400, 6000);
    ASSERT_FALSE(png.empty());
    const struct {
        DecodeHint hint;
        int w, h;
    } cases[] = {{{}, 4096, 3840}, {{640, 600}, 640, 600}};
    for (const auto& c : cases) {
        std::string error;
        auto out = Decode(png, &error);
        if (c.hint.width) out = DecodeImage(png.data(), png.size(), &error, c.hint);
        ASSERT_TRUE(out) << error;
        EXPECT_EQ(out->width, c.w);
        EXPECT_EQ(out->height, c.h);
        EXPECT_EQ(Px(*out, 10, c.h - 1)[0], 240);
        EXPECT_EQ(Px(*out, c.w - 10, 0)[2], 240);
        EXPECT_EQ(Px(*out, c.w - 10, 0)[3], 255);
    }
    // Cut short, it is refused with a reason, not half read.
    const std::vector<uint8_t> cut(png.begin(), png.begin() + long(png.size() / 2));
    std::string error;
    EXPECT_FALSE(Decode(cut, &error));
    EXPECT_NE(error.find("PNG"), std::string::npos) << error;
}

TEST_F(ImageCodecTest, FailureWithoutErrorStringIsLogged) {
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(DecodeImage(junk, sizeof junk));
    EXPECT_TRUE(Log::Contains("Image decode failed"));
}

// A JPEG that only lost its tail still yields a whole picture: TurboJPEG
// reports a warning and fills the missing rows.
TEST_F(ImageCodecTest, JpegMissingItsTailDecodesWithAWarning) {
    std::vector<uint8_t> jpg = EncodeJpeg(Gradient(256, 256), 90);
    jpg.resize(jpg.size() * 3 / 4);
    std::string error;
    auto out = Decode(jpg, &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->width, 256);
    EXPECT_EQ(out->height, 256);
    EXPECT_TRUE(Log::Contains("JPEG decoded with a warning"));
}

TEST_F(ImageCodecTest, LoadImageFileReadsAndReportsThePath) {
    auto dir = std::filesystem::temp_directory_path() / ("vp_image_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "pic.png").string();
    std::vector<uint8_t> png = EncodePng(Solid(5, 4, 10, 20, 30));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    auto img = LoadImageFile(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 5);

    std::string error;
    std::string missing = (dir / "missing.jpg").string();
    EXPECT_FALSE(LoadImageFile(missing, &error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST_F(ImageCodecTest, EncodersRefuseMalformedImages) {
    Image wrongBuffer = Solid(4, 4, 1, 2, 3);
    wrongBuffer.rgba.pop_back();
    for (const Image& bad : {Image{}, wrongBuffer}) {
        EXPECT_TRUE(EncodeJpeg(bad).empty());
        EXPECT_TRUE(EncodePng(bad).empty());
    }
}

TEST(ImageResizeTest, ShrinkAveragesEachBlock) {
    // 4x2 made of two 2x2 blocks: red and blue halves.
    Image src = Solid(4, 2, 255, 0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) {
            uint8_t* p = &src.rgba[(size_t(y) * 4 + x) * 4];
            p[0] = 0;
            p[2] = 255;
        }
    Image out = Resize(src, 2, 1);
    ASSERT_EQ(out.width, 2);
    ASSERT_EQ(out.height, 1);
    EXPECT_EQ(Px(out, 0, 0)[0], 255);
    EXPECT_EQ(Px(out, 0, 0)[2], 0);
    EXPECT_EQ(Px(out, 1, 0)[0], 0);
    EXPECT_EQ(Px(out, 1, 0)[2], 255);
}

TEST(ImageResizeTest, ShrinkingFineDetailGivesItsAverageNotAlias) {
    Image checker = Solid(64, 64, 0, 0, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x + y) % 2) std::memset(&checker.rgba[(size_t(y) * 64 + x) * 4], 255, 3);
    Image out = Resize(checker, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_NEAR(Px(out, x, y)[0], 128, 1);
}

TEST(ImageResizeTest, EnlargeInterpolatesBetweenSourcePixels) {
    Image src = Solid(2, 1, 0, 0, 0);
    src.rgba[4] = 200;  // right pixel red 200
    Image out = Resize(src, 8, 1);
    ASSERT_EQ(out.width, 8);
    EXPECT_EQ(Px(out, 0, 0)[0], 0);
    EXPECT_EQ(Px(out, 7, 0)[0], 200);
    for (int x = 1; x < 8; ++x) EXPECT_GE(Px(out, x, 0)[0], Px(out, x - 1, 0)[0]) << "monotonic ramp";
    EXPECT_GT(Px(out, 4, 0)[0], 0);
    EXPECT_LT(Px(out, 3, 0)[0], 200);
}

TEST(ImageResizeTest, SolidColourSurvivesAnySize) {
    const Image src = Solid(37, 23, 12, 200, 90, 180);
    const std::pair<int, int> sizes[] = {{1, 1}, {10, 7}, {37, 23}, {36, 1}, {80, 50}, {100, 5}, {3, 40}};
    for (auto [w, h] : sizes) {
        Image out = Resize(src, w, h);
        ASSERT_EQ(out.width, w);
        ASSERT_EQ(out.height, h);
        ASSERT_EQ(out.rgba.size(), size_t(w) * h * 4);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(std::memcmp(&out.rgba[size_t(i) * 4], src.rgba.data(), 4), 0) << w << "x" << h;
    }
}

TEST(ImageResizeTest, InvalidRequestsGiveAnEmptyImage) {
    const Image src = Solid(4, 4, 1, 2, 3);
    EXPECT_TRUE(Resize(src, 0, 4).empty());
    EXPECT_TRUE(Resize(src, 4, -1).empty());
    EXPECT_TRUE(Resize(Image{}, 4, 4).empty());
}

// Pixel buffers come zeroed at the size asked for, whether they are small,
// large enough for huge pages, or were holding another picture.
TEST(SizePixelsTest, GivesZeroedBuffersOfTheSizeAsked) {
    const size_t sizes[] = {0, 16, size_t(1920) * 1080 * 4, size_t(5) << 20};
    for (size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        std::vector<uint8_t> px(64, 0xAB);
        SizePixels(px, bytes);
        ASSERT_EQ(px.size(), bytes);
        EXPECT_EQ(std::count(px.begin(), px.end(), uint8_t(0)), std::ptrdiff_t(bytes));
    }
    std::vector<uint8_t> big(size_t(3) << 20, 0xCD);
    SizePixels(big, size_t(2) << 20);  // smaller than what it held
    EXPECT_EQ(big.size(), size_t(2) << 20);
    EXPECT_EQ(std::count(big.begin(), big.end(), uint8_t(0)), std::ptrdiff_t(big.size()));
}

}  // namespace
}  // namespace vp
