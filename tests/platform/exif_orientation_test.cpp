// The Exif orientation of phone photos: read from the JPEG's APP1 block,
// damaged blocks read as "as stored", and the picked copy written upright.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/image/ExifOrientation.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/picker/PickerPlugin.h"

namespace vp {
namespace {

// 3 x 2 pixels, each its own colour, so every turn and mirror is told apart.
Image Marked() {
    Image img;
    img.width = 3;
    img.height = 2;
    for (int i = 0; i < 6; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 40), uint8_t(250 - i * 40), 7, 255});
    return img;
}

int At(const Image& img, int x, int y) { return img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4] / 40; }

// An Exif APP1 block holding one orientation entry, big- or little-endian.
std::vector<uint8_t> ExifBlock(int orientation, bool little) {
    std::vector<uint8_t> tiff = little ? std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0,
                                                              0, 0, uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0}
                                       : std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0,
                                                              0, 1, 0, uint8_t(orientation), 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> body = {'E', 'x', 'i', 'f', 0, 0};
    body.insert(body.end(), tiff.begin(), tiff.end());
    const size_t len = body.size() + 2;
    std::vector<uint8_t> seg = {0xFF, 0xE1, uint8_t(len >> 8), uint8_t(len)};
    seg.insert(seg.end(), body.begin(), body.end());
    return seg;
}

// `jpg` with `segment` put right after its start marker.
std::vector<uint8_t> WithSegment(std::vector<uint8_t> jpg, const std::vector<uint8_t>& segment) {
    jpg.insert(jpg.begin() + 2, segment.begin(), segment.end());
    return jpg;
}

}  // namespace

TEST(ExifOrientation, EachOrientationShowsThePictureUpright) {
    // Where the stored top-left pixel (0) and top-right one (2) end up.
    const struct {
        int orientation, w, h;
        int topLeft, topRight;
    } cases[] = {
        {1, 3, 2, 0, 2}, {2, 3, 2, 2, 0}, {3, 3, 2, 5, 3}, {4, 3, 2, 3, 5},
        {5, 2, 3, 0, 3}, {6, 2, 3, 3, 0}, {7, 2, 3, 5, 2}, {8, 2, 3, 2, 5},
        {0, 3, 2, 0, 2}, {9, 3, 2, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const Image out = ApplyOrientation(Marked(), c.orientation);
        ASSERT_EQ(out.width, c.w);
        ASSERT_EQ(out.height, c.h);
        EXPECT_EQ(At(out, 0, 0), c.topLeft);
        EXPECT_EQ(At(out, c.w - 1, 0), c.topRight);
    }
}

TEST(ExifOrientation, TheTagIsReadAndDamagedBlocksReadAsStored) {
    const std::vector<uint8_t> jpg = EncodeJpeg(Marked(), 90);
    ASSERT_FALSE(jpg.empty());
    for (bool little : {false, true})
        for (int o = 1; o <= 8; ++o) {
            const auto tagged = WithSegment(jpg, ExifBlock(o, little));
            EXPECT_EQ(JpegOrientation(tagged.data(), tagged.size()), o) << o << (little ? " II" : " MM");
        }
    auto broken = [&](auto edit) {
        auto block = ExifBlock(6, false);
        edit(block);
        const auto tagged = WithSegment(jpg, block);
        return JpegOrientation(tagged.data(), tagged.size());
    };
    EXPECT_EQ(JpegOrientation(jpg.data(), jpg.size()), 1);  // no Exif at all
    EXPECT_EQ(broken([](auto& b) { b[10] = 'X'; }), 1);       // neither II nor MM
    EXPECT_EQ(broken([](auto& b) { b[17] = 0x40; }), 1);      // IFD offset far past the block
    EXPECT_EQ(broken([](auto& b) { b[18] = 0xFF; b[21] = 0x13; }), 1);  // entries past the end, none the tag
    EXPECT_EQ(broken([](auto& b) { b[23] = 4; }), 1);         // a LONG, not a SHORT
    EXPECT_EQ(broken([](auto& b) { b[29] = 9; }), 1);         // no such orientation
    EXPECT_EQ(broken([](auto& b) { b[2] = 0x7F; }), 1);       // segment longer than the file
    // A file cut within the block (it ends at byte 38) reads as stored.
    const auto tagged = WithSegment(jpg, ExifBlock(6, false));
    for (size_t n = 0; n < 38; ++n) EXPECT_EQ(JpegOrientation(tagged.data(), n), 1) << n;
    EXPECT_EQ(JpegOrientation(tagged.data(), 38), 6);
}

TEST(ExifOrientation, APickedPortraitPhotoIsWrittenUpright) {
    Log::SetEcho(false);
    const auto dir = std::filesystem::temp_directory_path() / ("vp_exif_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    Image wide;
    wide.width = 64;
    wide.height = 32;
    // Left half red, right half blue.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) wide.rgba.insert(wide.rgba.end(), {uint8_t(x < 32 ? 230 : 10), 10, uint8_t(x < 32 ? 10 : 230), 255});
    const auto jpg = WithSegment(EncodeJpeg(wide, 95), ExifBlock(6, true));
    const auto src = (dir / "phone.jpg").string();
    std::ofstream(src, std::ios::binary).write(reinterpret_cast<const char*>(jpg.data()), std::streamsize(jpg.size()));
    const PickAnswer a = PreparePicked(src, dir.string(), "picked_photo", 2048);
    ASSERT_EQ(a.kind, PickAnswer::Picked) << a.text;
    std::string error;
    auto out = LoadImageFile(a.text, &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->width, 32);
    EXPECT_EQ(out->height, 64);
    // Turned a quarter clockwise: the stored left (red) is now the top.
    EXPECT_GT(out->rgba[(size_t(4) * 32 + 16) * 4], 150);
    EXPECT_GT(out->rgba[(size_t(60) * 32 + 16) * 4 + 2], 150);
    std::filesystem::remove_all(dir);
    Log::SetEcho(true);
}

}  // namespace vp
