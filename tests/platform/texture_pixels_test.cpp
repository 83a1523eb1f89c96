// A picture's pixels lent to a worker: lending copies nothing, and a change
// made afterwards (in place or by replacing them) goes to a fresh buffer,
// so the lent pixels stay as they were.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/Texture.h"

namespace vp {
namespace {

TexturePtr Grey(uint8_t v) {
    Image img;
    img.width = img.height = 8;
    img.rgba.assign(size_t(8) * 8 * 4, v);
    return Texture::FromImage(std::move(img));
}

TEST(TexturePixels, LendingSharesTheBufferAndAChangeAfterItLeavesTheLentPixelsAlone) {
    struct Change {
        const char* name;
        std::function<void(Texture&)> apply;
    };
    const Change changes[] = {
        {"in place", [](Texture& t) { t.pixels().rgba[0] = 9; }},
        {"replaced", [](Texture& t) { t.SetPixels(Grey(9)->image()); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        auto tex = Grey(100);
        std::shared_ptr<const Image> lent = tex->LendPixels();
        EXPECT_EQ(lent.get(), &tex->image()) << "lending copies nothing";
        change.apply(*tex);
        tex->Apply();
        EXPECT_EQ(tex->image().rgba[0], 9);
        EXPECT_EQ(lent->rgba[0], 100) << "the lent pixels do not change";
        EXPECT_NE(lent.get(), &tex->image());
        // Not lent again: further changes stay in the same buffer.
        const Image* now = &tex->image();
        tex->pixels().rgba[1] = 7;
        EXPECT_EQ(&tex->image(), now);
        EXPECT_EQ(lent->rgba[1], 100);
    }
}

// The opacity scan takes many pixels at a time: one translucent pixel is
// found wherever it is, in a whole block, at a block's edge or in the tail.
TEST(TexturePixels, TheOpacityScanFindsOneTranslucentPixelAnywhere) {
    const int w = 37, h = 3;  // 111 pixels: six blocks of sixteen and a tail of fifteen
    const int at[] = {-1, 0, 1, 15, 16, 17, 50, 95, 96, 110};
    for (int pixel : at) {
        SCOPED_TRACE(pixel);
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(size_t(w) * h * 4, 255);
        if (pixel >= 0) img.rgba[size_t(pixel) * 4 + 3] = 254;
        auto tex = Texture::FromImage(std::move(img));
        tex->ScanOpacity();
        bool opaque = true;
        ASSERT_TRUE(tex->OpacityKnown(opaque));
        EXPECT_EQ(opaque, pixel < 0);
    }
    // Colour bytes of 255 do not count as alpha.
    Image img;
    img.width = 32;
    img.height = 1;
    img.rgba.assign(size_t(32) * 4, 255);
    for (int i = 0; i < 32; ++i) img.rgba[size_t(i) * 4 + 3] = 0;
    auto tex = Texture::FromImage(std::move(img));
    tex->ScanOpacity();
    bool opaque = true;
    ASSERT_TRUE(tex->OpacityKnown(opaque));
    EXPECT_FALSE(opaque);
}

}  // namespace
}  // namespace vp
