// The headless renderer's fast paths must draw what the general ones do:
// translucent text and fills, rounded shapes without seams, pictures drawn
// at another size, and opaque pictures under a fading tint.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/sdl/OffscreenDisplay.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlRenderer.h"

namespace vp {
namespace {

// 1920 x 1080 canvas units at a quarter scale keeps the tests quick.
class SoftwareRendererTest : public ::testing::Test {
protected:
    OffscreenDisplay display{480, 270};
    Renderer& r = display.renderer();

    const uint8_t* Px(const Image& img, int x, int y) const { return &img.rgba[(size_t(y) * img.width + x) * 4]; }

    static TexturePtr Solid(int w, int h, uint32_t rgb, uint8_t alpha = 255) {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.resize(size_t(w) * h * 4);
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            img.rgba[i * 4 + 0] = uint8_t(rgb >> 16);
            img.rgba[i * 4 + 1] = uint8_t(rgb >> 8);
            img.rgba[i * 4 + 2] = uint8_t(rgb);
            img.rgba[i * 4 + 3] = alpha;
        }
        return Texture::FromImage(std::move(img));
    }
};

TEST_F(SoftwareRendererTest, TranslucentTextIsBlendedNotDrawnSolid) {
    r.Begin(Color::Hex(0x000000));
    r.DrawText({200, true}, "H", -100, 0, Color::Hex(0xFFFFFF, 0.5f));
    Image img = r.ReadPixels();
    int brightest = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) brightest = std::max<int>(brightest, Px(img, x, y)[0]);
    EXPECT_GT(brightest, 100);
    EXPECT_LT(brightest, 150) << "half-transparent white over black is mid grey";
}

TEST_F(SoftwareRendererTest, ARoundedTranslucentFillIsEvenAndRounded) {
    r.Begin(Color::Hex(0x000000));
    r.FillRect({{0, 0}, {1200, 800}}, Color::Hex(0xFFFFFF, 0.5f), 160);
    Image img = r.ReadPixels();
    // Canvas (0,0) is pixel (240,135); the rectangle spans 300 x 200 pixels.
    const int cx = 240, cy = 135;
    std::vector<int> inside;
    for (int y = cy - 95; y <= cy + 95; y += 5)
        for (int x = cx - 100; x <= cx + 100; x += 5) inside.push_back(Px(img, x, y)[0]);
    auto [lo, hi] = std::minmax_element(inside.begin(), inside.end());
    EXPECT_EQ(*lo, *hi) << "no row or seam is blended twice";
    EXPECT_NEAR(*lo, 128, 3);
    EXPECT_EQ(Px(img, cx - 149, cy - 99)[0], 0) << "the corner is cut off";
    EXPECT_EQ(Px(img, cx - 160, cy)[0], 0) << "nothing outside";
}

TEST_F(SoftwareRendererTest, APictureDrawnSmallerOrLargerKeepsItsColoursAndBounds) {
    auto tex = Solid(64, 32, 0x2080F0);
    for (float w : {160.f, 400.f, 1000.f}) {
        r.Begin(Color::Hex(0x000000));
        r.DrawTexture(*tex, {{0, 0}, {w, w / 2}}, Color::Hex(0xFFFFFF), 0, false, false);
        Image img = r.ReadPixels();
        const int half = int(w / 4 / 2);  // pixels
        const uint8_t* c = Px(img, 240, 135);
        EXPECT_EQ(c[0], 0x20) << w;
        EXPECT_EQ(c[2], 0xF0) << w;
        EXPECT_EQ(Px(img, 240 + half + 2, 135)[2], 0) << "drawn beyond its width " << w;
        EXPECT_EQ(Px(img, 240 + half - 2, 135)[2], 0xF0) << "short of its width " << w;
    }
}

// An animation draws a picture at a new size every frame: it is stretched
// from the copy it has (nothing to prepare, no copy per size, and the frame
// says it drew a stand-in), and gets a copy of its own once it holds still.
// A second size in one frame leaves the first size's copy in place.
TEST_F(SoftwareRendererTest, AMovingPictureIsStretchedFromItsCopyUntilItHoldsStill) {
    auto tex = Solid(64, 32, 0x2080F0);
    auto rect = [](float w) { return Rect{{0, 0}, {w, w / 2}}; };
    auto frame = [&](std::initializer_list<float> widths) {
        r.Begin(Color::Hex(0x000000));
        for (float w : widths) r.DrawTexture(*tex, rect(w), Color::Hex(0xFFFFFF), 0, false, false);
        r.End();
    };
    frame({400});
    EXPECT_FALSE(r.DrewStandIns());
    EXPECT_EQ(tex->scaledW, 100);  // a quarter of the canvas units, in pixels
    for (float w : {440.f, 480.f, 520.f}) {
        const Rect dst = rect(w);
        EXPECT_FALSE(r.NeedsPrepare(*tex, &dst)) << w;
        frame({w});
        EXPECT_TRUE(r.DrewStandIns()) << w;
        EXPECT_EQ(tex->scaledW, 100) << "a copy made for size " << w;
        Image img = r.ReadPixels();
        const int half = int(w / 4 / 2);
        EXPECT_EQ(Px(img, 240, 135)[2], 0xF0) << w;
        EXPECT_EQ(Px(img, 240 + half + 2, 135)[2], 0) << "drawn beyond its width " << w;
        EXPECT_EQ(Px(img, 240 + half - 2, 135)[2], 0xF0) << "short of its width " << w;
    }
    int still = 0;
    for (; still < 30 && r.DrewStandIns(); ++still) frame({520});
    EXPECT_LT(still, 30) << "a still picture never got its own copy";
    EXPECT_EQ(tex->scaledW, 130);
    for (int i = 0; i < 3; ++i) {
        frame({520, 200});
        EXPECT_EQ(tex->scaledW, 130) << "the second size took the first one's copy";
        EXPECT_FALSE(r.DrewStandIns());
    }
}

TEST_F(SoftwareRendererTest, AnOpaquePictureStillFadesUnderATranslucentTint) {
    auto tex = Solid(32, 32, 0xFFFFFF);
    r.Begin(Color::Hex(0x000000));
    r.DrawTexture(*tex, {{0, 0}, {128, 128}}, Color::Hex(0xFFFFFF), 0, false, false);
    EXPECT_EQ(Px(r.ReadPixels(), 240, 135)[0], 255);
    r.Begin(Color::Hex(0x000000));
    r.DrawTexture(*tex, {{0, 0}, {128, 128}}, Color::Hex(0xFFFFFF, 0.25f), 0, false, false);
    EXPECT_NEAR(Px(r.ReadPixels(), 240, 135)[0], 64, 3);

    auto glass = Solid(32, 32, 0xFFFFFF, 128);
    r.Begin(Color::Hex(0x000000));
    r.DrawTexture(*glass, {{0, 0}, {128, 128}}, Color::Hex(0xFFFFFF), 0, false, false);
    EXPECT_NEAR(Px(r.ReadPixels(), 240, 135)[0], 128, 3) << "a translucent picture blends at full tint";
}

TEST_F(SoftwareRendererTest, MirroredPicturesAreDrawnMirroredAtAnySize) {
    // Left half red, right half blue; top rows green.
    Image img;
    img.width = 64;
    img.height = 32;
    img.rgba.resize(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * 64 + x) * 4];
            p[0] = x < 32 ? 255 : 0;
            p[1] = y < 4 ? 255 : 0;
            p[2] = x < 32 ? 0 : 255;
            p[3] = 255;
        }
    auto tex = Texture::FromImage(std::move(img));
    // 256 units is 64 pixels at this scale: the same size, then larger.
    for (float w : {256.f, 800.f}) {
        for (int flip = 0; flip < 4; ++flip) {
            bool fx = flip & 1, fy = flip & 2;
            r.Begin(Color::Hex(0x000000));
            r.DrawTexture(*tex, {{0, 0}, {w, w / 2}}, Color::Hex(0xFFFFFF), 0, fx, fy);
            Image out = r.ReadPixels();
            int half = int(w / 4 / 2);  // half the drawn width in pixels
            const uint8_t* left = Px(out, 240 - half + 2, 135);
            const uint8_t* top = Px(out, 240 - half + 2, 135 - half / 2 + 1);
            const uint8_t* bottom = Px(out, 240 - half + 2, 135 + half / 2 - 2);
            EXPECT_EQ(left[0] > 128, !fx) << "w " << w << " flip " << flip;
            EXPECT_EQ(left[2] > 128, fx) << "w " << w << " flip " << flip;
            EXPECT_EQ(top[1] > 128, !fy) << "w " << w << " flip " << flip;
            EXPECT_EQ(bottom[1] > 128, fy) << "w " << w << " flip " << flip;
        }
    }
}

// Whatever is drawn, partly or wholly outside the canvas, stays inside the
// 16:9 viewport: the letterbox bars of a taller or a wider screen stay black.
struct Letterbox {
    int w, h;
    int vx, vy, vw, vh;  // the viewport in pixels
};
constexpr Letterbox kLetterboxes[] = {{480, 400, 0, 65, 480, 270}, {600, 270, 60, 0, 480, 270}};

void ExpectNothingInTheBars(SdlRenderer& r, const Letterbox& s) {
    ASSERT_EQ(r.width(), s.vw);
    Image white;
    white.width = white.height = 16;
    white.rgba.assign(16 * 16 * 4, 255);
    auto tex = Texture::FromImage(std::move(white));
    struct Draw {
        const char* what;
        std::function<void()> draw;
    } draws[] = {
        {"fill", [&] { r.FillRect({{0, -500}, {2400, 300}}, Color::Hex(0xFF0000), 0); }},
        {"rounded fill", [&] { r.FillRect({{-900, 400}, {600, 600}}, Color::Hex(0xFF0000, 0.5f), 80); }},
        {"picture", [&] { r.DrawTexture(*tex, {{0, 540}, {2200, 400}}, Color::Hex(0xFFFFFF), 0, false, false); }},
        {"turned picture",
         [&] { r.DrawTexture(*tex, {{900, -500}, {500, 500}}, Color::Hex(0xFFFFFF), 30, false, false); }},
        {"radial fill",
         [&] {
             r.DrawTextureFill(*tex, {{-950, -520}, {400, 400}}, Color::Hex(0xFFFFFF), FillMethod::Radial360, 0.8f);
         }},
        {"text", [&] { r.DrawText({220, true}, "Feet", -1100, -560, Color::Hex(0xFFFFFF)); }},
        {"outlined text", [&] { r.DrawText({220, true, 12}, "Feet", 700, 560, Color::Hex(0xFFFFFF)); }},
        {"inside a mask",
         [&] {
             r.PushClip({{0, -600}, {1920, 400}});
             r.FillRect({{0, -600}, {1920, 400}}, Color::Hex(0x00FF00), 0);
             r.PopClip();
         }},
        {"inside a mask outside the canvas",
         [&] {
             r.PushClip({{0, -900}, {1920, 200}});
             r.FillRect({{0, -800}, {2400, 600}}, Color::Hex(0x00FF00), 0);
             r.PopClip();
         }},
    };
    for (auto& d : draws) {
        r.Begin(Color::Hex(0x202020));
        d.draw();
        Image out = r.ReadOutput();
        ASSERT_EQ(out.width, s.w);
        int spilt = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                bool bar = x < s.vx || x >= s.vx + s.vw || y < s.vy || y >= s.vy + s.vh;
                const uint8_t* p = &out.rgba[(size_t(y) * s.w + x) * 4];
                if (bar && (p[0] | p[1] | p[2])) ++spilt;
            }
        EXPECT_EQ(spilt, 0) << d.what;
    }
    // And the viewport itself is still drawn to its corners.
    r.Begin(Color::Hex(0x202020));
    r.FillRect({{0, 0}, {3000, 3000}}, Color::Hex(0xFF0000), 0);
    Image v = r.ReadPixels();
    EXPECT_EQ(v.rgba[0], 0xFF);
    EXPECT_EQ(v.rgba[(size_t(v.width) * v.height - 1) * 4], 0xFF);
}

TEST(LetterboxTest, NothingIsDrawnIntoTheBarsHeadless) {
    for (auto& s : kLetterboxes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        OffscreenDisplay display{s.w, s.h};
        ExpectNothingInTheBars(static_cast<SdlRenderer&>(display.renderer()), s);
    }
}

// The window's renderer (accelerated where the display has a driver); runs
// where there is a display, e.g. under Xvfb.
TEST(LetterboxTest, NothingIsDrawnIntoTheBarsOfAWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    for (auto& s : kLetterboxes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        auto display = SdlDisplay::Create(s.w, s.h, "letterbox");
        if (!display) GTEST_SKIP() << "no window could be opened";
        bool quit = false;
        display->PollEvents(quit);  // takes the window's output size
        ExpectNothingInTheBars(static_cast<SdlRenderer&>(display->renderer()), s);
    }
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

// A neighbour behind a mask (the player's next photo) draws nothing, and its
// copy at the drawn size is made on a worker meanwhile, so the frame in which
// it slides into view finds it ready instead of scaling it then.
TEST_F(SoftwareRendererTest, APictureBehindAMaskIsNotDrawnButItsCopyIsScaledAhead) {
    auto tex = Solid(600, 400, 0xF02020);
    const Rect box{{0, 0}, {800, 600}}, beside{{900, 0}, {720, 480}};
    bool ready = false;
    for (int i = 0; i < 500 && !ready; ++i) {
        r.Begin(Color::Hex(0x000000));
        r.PushClip(box);
        r.DrawTexture(*tex, beside, Color::Hex(0xFFFFFF), 0, false, false);
        r.PopClip();
        r.End();
        ready = !r.NeedsPrepare(*tex, &beside);
        if (i == 0) EXPECT_FALSE(ready) << "not scaled within the frame that drew it";
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(ready) << "the copy at the drawn size is in place before the picture shows";
    Image img = r.ReadPixels();
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) ASSERT_EQ(Px(img, x, y)[0], 0) << x << "," << y;
    // In view it is drawn from that copy.
    r.Begin(Color::Hex(0x000000));
    r.DrawTexture(*tex, beside, Color::Hex(0xFFFFFF), 0, false, false);
    img = r.ReadPixels();
    EXPECT_EQ(Px(img, 240 + 225, 135)[0], 0xF0);
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

// A big translucent fill (a dimmer over the frame) is blended by our own loop
// into the software renderer's surface: the headless one (RGBA32) and a
// window's (ARGB8888, or RGB888 without alpha). It must come out exactly as
// SDL blends it, inside the clip only, also where a row's span is not a
// multiple of the pixels the loop takes at once.
TEST(SoftwareFill, ABigTranslucentFillMatchesSdlsOwnBlendInsideTheClip) {
    for (uint32_t format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        std::vector<Image> frames;
        for (bool own : {true, false}) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 478, 270, 32, format);
            ASSERT_NE(surface, nullptr);
            SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
            ASSERT_NE(sdl, nullptr);
            {
                SdlRenderer r(sdl);
                r.SetOutputSize(478, 270);
                if (own) r.SetSoftwareSurface(surface);  // else SDL's blend
                r.Begin(Color::Hex(0x000000));
                r.FillRect({{-300, 0}, {700, 1080}}, Color::Hex(0xF0C020), 0);
                r.FillRect({{300, 100}, {900, 500}}, Color::Hex(0x30A0E0, 0.8f), 0);
                r.PushClip({{101, -50}, {1403, 900}});
                r.FillRect({{0, 0}, {1920, 1080}}, Color::Hex(0x102040, 0.55f), 0);
                r.PopClip();
                r.End();
                frames.push_back(r.ReadPixels());
            }
            // The surface's own bytes too: the unused byte of RGB888 stays as SDL leaves it.
            Image raw;
            raw.width = surface->pitch / 4;
            raw.height = surface->h;
            const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
            raw.rgba.assign(bytes, bytes + size_t(surface->pitch) * size_t(surface->h));
            frames.push_back(std::move(raw));
            SDL_DestroyRenderer(sdl);
            SDL_FreeSurface(surface);
        }
        for (size_t k : {0u, 1u}) {
            ASSERT_EQ(frames[k].rgba.size(), frames[k + 2].rgba.size());
            size_t differ = 0;
            for (size_t i = 0; i < frames[k].rgba.size(); ++i) differ += frames[k].rgba[i] != frames[k + 2].rgba[i];
            EXPECT_EQ(differ, 0u) << (k ? "in the surface's bytes" : "in the frame");
        }
        // Dimmed inside the clip, untouched outside it.
        const auto px = [&](int x, int y) { return frames[0].rgba[(size_t(y) * 478 + size_t(x)) * 4]; };
        EXPECT_LT(px(150, 135), 0xF0);
        EXPECT_EQ(px(80, 10), 0xF0);
    }
}

}  // namespace
}  // namespace vp

namespace vp {
namespace {

// A big picture with a transparent window (a photo frame) or an opaque core
// (a card) is blitted in parts: the window skipped, the core copied, the
// rest blended. It must draw exactly what SDL's one blit of the whole does,
// in the headless surface's format and a window's, under any tint.
TEST(SoftwareBlit, APictureBlittedAroundItsInnerRectMatchesOneBlitOfTheWhole) {
    constexpr int kW = 320, kH = 240;
    auto picture = [](bool window) {
        Image img;
        img.width = kW;
        img.height = kH;
        img.rgba.resize(size_t(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t* p = &img.rgba[(size_t(y) * kW + size_t(x)) * 4];
                const bool inside = x >= 40 && x < 280 && y >= 30 && y < 210;
                p[0] = uint8_t(x * 3);
                p[1] = uint8_t(y * 5);
                p[2] = uint8_t((x ^ y) * 7);
                // Rounded inner corners: the rectangle found is smaller than the window.
                const bool corner = inside && (x < 50 || x >= 270) && (y < 40 || y >= 200);
                p[3] = inside && !corner ? (window ? 0 : 255) : uint8_t(40 + (x * 7 + y * 3) % 216);
            }
        return img;
    };
    // The headless display blits a picture at its own size straight from its
    // pixels into its surface; a window's renderer from the picture's copy.
    const struct {
        uint32_t target, textures;
        bool ownSurface;
    } formats[] = {{SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGBA32, true},
                   {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGBA32, false},
                   {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, false}};
    const Color tints[] = {Color::Hex(0xFFFFFF), Color::Hex(0xFFFFFF, 0.6f), Color::Hex(0x80FFC0)};
    for (auto& f : formats)
        for (bool window : {true, false})
            for (const Color& tint : tints) {
                SCOPED_TRACE(std::string(SDL_GetPixelFormatName(f.target)) + (f.ownSurface ? " own pixels" : "") +
                             (window ? " window" : " core"));
                const Image img = picture(window);
                std::vector<Image> frames;
                for (bool ours : {true, false}) {
                    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 270, 32, f.target);
                    ASSERT_NE(surface, nullptr);
                    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
                    ASSERT_NE(sdl, nullptr);
                    {
                        SdlRenderer r(sdl);
                        r.SetOutputSize(480, 270);
                        r.SetTextureFormat(f.textures);
                        if (ours && f.ownSurface) r.SetSoftwareSurface(surface);
                        r.Begin(Color::Hex(0x204060));
                        r.FillRect({{-400, 100}, {600, 700}}, Color::Hex(0xF0C020), 0);
                        r.FillRect({{300, -150}, {900, 500}}, Color::Hex(0x30A0E0), 0);
                        // 320 x 240 pixels at a quarter scale, at its own size.
                        const Rect at{{0, 0}, {kW * 4.f, kH * 4.f}};
                        if (ours) {
                            auto tex = Texture::FromImage(img);
                            r.DrawTexture(*tex, at, tint, 0, false, false);
                        } else {
                            SDL_Texture* whole =
                                SDL_CreateTexture(sdl, f.textures, SDL_TEXTUREACCESS_STATIC, kW, kH);
                            std::vector<uint8_t> px(img.rgba.size());
                            SDL_ConvertPixels(kW, kH, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), kW * 4, f.textures,
                                              px.data(), kW * 4);
                            SDL_UpdateTexture(whole, nullptr, px.data(), kW * 4);
                            SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
                            auto b = [](float v) { return Uint8(std::lround(v * 255)); };
                            SDL_SetTextureColorMod(whole, b(tint.r), b(tint.g), b(tint.b));
                            SDL_SetTextureAlphaMod(whole, b(tint.a));
                            const SDL_Rect d{80, 15, kW, kH};
                            SDL_RenderCopy(sdl, whole, nullptr, &d);
                            SDL_DestroyTexture(whole);
                        }
                        r.End();
                        frames.push_back(r.ReadPixels());
                    }
                    SDL_DestroyRenderer(sdl);
                    SDL_FreeSurface(surface);
                }
                ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size());
                size_t differ = 0;
                for (size_t i = 0; i < frames[0].rgba.size(); ++i) differ += frames[0].rgba[i] != frames[1].rgba[i];
                EXPECT_EQ(differ, 0u);
            }
}

}  // namespace
}  // namespace vp
