// Thumbnail sizes of the scaler's fit.
#include <gtest/gtest.h>

#include "sources/TextureScaler.h"

namespace {

// Scales images into a 400 by 400 box and checks the size of the result, not its pixels.
TEST(TextureScaler, FitsTheBoxKeepingTheAspect) {
    struct Case {
        int w, h, wantW, wantH;
    };
    // The smaller of 400/w and 400/h applies to both sides: 1000x750 takes 0.4 and gives 400x300.
    // Small images grow too, so 200x100 doubles.
    for (Case c : {Case{1000, 750, 400, 300}, Case{750, 1000, 300, 400}, Case{400, 400, 400, 400},
                   Case{200, 100, 400, 200}, Case{4000, 3000, 400, 300}, Case{1, 1, 400, 400}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        vp::Image img;
        img.width = c.w;
        img.height = c.h;
        img.rgba.assign(size_t(c.w) * c.h * 4, 90);
        auto tex = TextureScaler::ScaleTexture(vp::Texture(img), 400, 400, FilterMode::Trilinear);
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->width(), c.wantW);
        EXPECT_EQ(tex->height(), c.wantH);
    }
    EXPECT_FALSE(TextureScaler::ScaleTexture(vp::Texture(vp::Image{}), 400, 400, FilterMode::Trilinear));
}

}  // namespace
