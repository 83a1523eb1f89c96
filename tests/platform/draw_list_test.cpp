// A frame recorded once and played back: the same hash and the same pixels
// as walking the tree into each renderer, for pictures, fills, text and
// nested clips.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneDraw.h"
#include "platform/engine/World.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/log/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameHasher.h"
#include "platform/engine/Graphic.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"

namespace vp {
namespace {

// Draws one small scene straight into a target and again through a recorded list, and expects the
// same result both ways. The fixture rebuilds the scene in the shared World before each test and
// clears it afterwards. DrawWorld walks that scene into whatever it is handed, be it a hasher, a
// list being recorded or the display's renderer, and Replay feeds a finished recording to the last
// two kinds without the walk.
TexturePtr Stripes() {
    Image img;
    img.width = 64;
    img.height = 32;
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        // i / 4 is the pixel index, so the colour switches every 8 pixels: pixel 7 is on, pixel 8
        // is off. A row of 64 holds a whole number of on-off pairs, so pixel 64 starts the next
        // row with on again and the stripes stand upright.
        const bool on = (i / 4 / 8) % 2 == 0;
        img.rgba[i] = on ? 250 : 20;
        img.rgba[i + 1] = 120;
        img.rgba[i + 2] = on ? 30 : 200;
        img.rgba[i + 3] = on ? 255 : 128;
    }
    return Texture::FromImage(std::move(img), "stripes");
}

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        World::Get().Clear();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->size = {1920, 1080};
        auto* back = GameObject::Create("Back", canvas)->AddComponent<ImageView>();
        back->gameObject()->size = {1600, 900};
        back->color = Color::Hex(0x3366CC);
        GameObject* masked = GameObject::Create("Masked", canvas);
        masked->size = {500, 300};
        masked->AddComponent<RectMask>();
        auto* pic = GameObject::Create("Picture", masked)->AddComponent<ImageView>(Stripes());
        // Larger than the 500 by 300 mask around it, so the clip has something to cut.
        pic->gameObject()->size = {800, 400};
        pic->gameObject()->localPosition = {120, 40};
        auto* label = GameObject::Create("Label", canvas)->AddComponent<Text>();
        label->text = "Hello <color=#FFCC00>there</color>, <b>friend</b>";
        label->fontSize = 64;
        label->outline = 3;
        label->shadow = true;
        label->gameObject()->size = {500, 200};
        label->gameObject()->localPosition = {-300, -300};
    }
    void TearDown() override { World::Get().Clear(); }
    OffscreenDisplay display{480, 270};
};

TEST_F(DrawListTest, APlayedBackFrameHashesAndDrawsAsTheTreeDoes) {
    Renderer& r = display.renderer();
    FrameHasher direct(r);
    DrawWorld(direct);
    DrawList frame(r);
    DrawWorld(frame);
    // Two empty walks would also hash alike; the size check rules that out.
    EXPECT_GT(frame.size(), 6u);
    FrameHasher replayed(r);
    frame.Replay(replayed);
    EXPECT_EQ(replayed.hash(), direct.hash());

    DrawWorld(r);
    // The pixels must be copied out before the same renderer is used again. The white frame that
    // follows keeps the second read from merely finding the walked picture still there.
    const Image walked = r.ReadPixels();
    r.Begin(Color::Hex(0xFFFFFF));  // something else in between
    r.End();
    frame.Replay(r);
    const Image played = r.ReadPixels();
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(played.rgba, walked.rgba);

    // A change shows in the next recording, not in the old one.
    GameObject::Find("Label")->GetComponent<Text>()->text = "Bye";
    DrawList next(r);
    DrawWorld(next);
    FrameHasher changed(r);
    next.Replay(changed);
    EXPECT_NE(changed.hash(), direct.hash());
}

}  // namespace
}  // namespace vp
