// The null display runs the app's logic with nothing drawn or played: the
// intro hands over to the main menu on time with its first-start panels, and
// a read-back is a blank screen.
#include <memory>

#include "flows/FlowFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/null/NullDisplay.h"
#include "platform/sdl/OffscreenDisplay.h"

class NullDisplayFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        vp::Engine::Get().SetDisplay(std::make_unique<vp::NullDisplay>(1920, 1080));
    }
    void TearDown() override {
        vp::Engine::Get().SetDisplay(std::make_unique<vp::OffscreenDisplay>(1920, 1080));
        FlowFixture::TearDown();
    }
};

TEST_F(NullDisplayFlow, TheAppRunsItsScenesAndDrawsNothing) {
    ASSERT_STREQ(vp::Engine::Get().display()->name(), "null");
    Load("Intro");
    Step(4.4f);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Intro");
    Step(0.3f);
    ASSERT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
    // A first start: the tutorial and the profile form are up.
    EXPECT_TRUE(Active("IntroPanel"));
    EXPECT_TRUE(Active("ProfilPanel"));

    vp::Image frame = vp::Engine::Get().Capture();
    ASSERT_EQ(frame.width, 1920);
    ASSERT_EQ(frame.height, 1080);
    for (uint8_t byte : frame.rgba) ASSERT_EQ(byte, 0);
}
