// Mirrors, quarter turns, mip chains and the trilinear resample.
#include <gtest/gtest.h>

#include <array>

#include "platform/image/PictureOps.h"

namespace vp {
namespace {

// Each pixel carries its own index, so any misplacement shows.
Image Numbered(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i), uint8_t(i >> 8), 7, 255});
    return img;
}
int At(const Image& img, int x, int y) {  // y from the top
    const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    return p[0] | p[1] << 8;
}

TEST(PictureOps, QuarterTurnsOfTwoPixels) {
    Image ab = Numbered(2, 1);  // A = 0 left, B = 1 right
    Image cw = RotateQuarter(ab, Turn::Clockwise);
    ASSERT_EQ(cw.width, 1);
    ASSERT_EQ(cw.height, 2);
    EXPECT_EQ(At(cw, 0, 0), 0);  // A on top
    EXPECT_EQ(At(cw, 0, 1), 1);
    Image ccw = RotateQuarter(ab, Turn::CounterClockwise);
    EXPECT_EQ(At(ccw, 0, 0), 1);  // B on top
    EXPECT_EQ(At(ccw, 0, 1), 0);
}

TEST(PictureOps, ClockwiseTurnMovesTheLeftEdgeToTheTop) {
    Image src = Numbered(5, 3);
    Image cw = RotateQuarter(src, Turn::Clockwise);
    ASSERT_EQ(cw.width, 3);
    ASSERT_EQ(cw.height, 5);
    // Source top-left goes to the top-right corner, bottom-left to top-left.
    EXPECT_EQ(At(cw, 2, 0), At(src, 0, 0));
    EXPECT_EQ(At(cw, 0, 0), At(src, 0, 2));
    EXPECT_EQ(At(cw, 2, 4), At(src, 4, 0));
}

TEST(PictureOps, FourTurnsAndTwoMirrorsGiveTheStartBack) {
    for (auto [w, h] : std::array<std::pair<int, int>, 3>{{{7, 4}, {1, 9}, {16, 16}}}) {
        Image src = Numbered(w, h);
        Image t = src;
        for (int i = 0; i < 4; ++i) t = RotateQuarter(t, Turn::Clockwise);
        EXPECT_EQ(t.rgba, src.rgba);
        Image c = RotateQuarter(RotateQuarter(src, Turn::Clockwise), Turn::CounterClockwise);
        EXPECT_EQ(c.rgba, src.rgba);
        EXPECT_EQ(MirrorHorizontal(MirrorHorizontal(src)).rgba, src.rgba);
        EXPECT_EQ(MirrorVertical(MirrorVertical(src)).rgba, src.rgba);
    }
}

TEST(PictureOps, MirrorsMoveColumnsAndRows) {
    Image src = Numbered(3, 2);
    Image h = MirrorHorizontal(src);
    Image v = MirrorVertical(src);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(At(h, 2 - x, y), At(src, x, y));
            EXPECT_EQ(At(v, x, 1 - y), At(src, x, y));
        }
    Image thin = Numbered(1, 5);
    EXPECT_EQ(MirrorHorizontal(thin).rgba, thin.rgba);
    // Both mirrors are a half turn.
    EXPECT_EQ(MirrorHorizontal(MirrorVertical(src)).rgba,
              RotateQuarter(RotateQuarter(src, Turn::Clockwise), Turn::Clockwise).rgba);
}

TEST(PictureOps, MipChainHalvesToOnePixel) {
    Image src = Numbered(13, 6);
    auto chain = BuildMipChain(src);
    ASSERT_EQ(chain.size(), 4u);  // 13x6, 6x3, 3x1, 1x1
    EXPECT_EQ(chain[1].width, 6);
    EXPECT_EQ(chain[1].height, 3);
    EXPECT_EQ(chain.back().width, 1);
    EXPECT_EQ(chain.back().height, 1);
}

TEST(PictureOps, TrilinearShrinkAveragesFineDetail) {
    // A one-pixel checkerboard of black and white must become an even grey
    // when shrunk by a large factor, not a moire of the source pixels.
    Image src;
    src.width = src.height = 512;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            uint8_t v = (x + y) % 2 ? 255 : 0;
            src.rgba.insert(src.rgba.end(), {v, v, v, 255});
        }
    Image out = ResizeTrilinear(src, 37, 37);
    ASSERT_EQ(out.width, 37);
    for (size_t i = 0; i < out.rgba.size(); i += 4) EXPECT_NEAR(out.rgba[i], 128, 3);
}

TEST(PictureOps, TrilinearKeepsFlatColoursAndEnlarges) {
    Image src;
    src.width = 4;
    src.height = 2;
    for (int i = 0; i < 8; ++i) src.rgba.insert(src.rgba.end(), {200, 100, 50, 255});
    for (auto [w, h] : std::array<std::pair<int, int>, 3>{{{400, 200}, {3, 1}, {4, 2}}}) {
        Image out = ResizeTrilinear(src, w, h);
        ASSERT_EQ(out.width, w);
        ASSERT_EQ(out.height, h);
        for (size_t i = 0; i < out.rgba.size(); i += 4) {
            EXPECT_EQ(out.rgba[i], 200);
            EXPECT_EQ(out.rgba[i + 2], 50);
        }
    }
    EXPECT_TRUE(ResizeTrilinear(Image{}, 10, 10).empty());
    EXPECT_TRUE(ResizeTrilinear(src, 0, 10).empty());
}

}  // namespace
}  // namespace vp
