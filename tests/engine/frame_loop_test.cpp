// The window's frame loop on a headless renderer with a fake wall clock:
// which frames are drawn and presented, how long a still screen sleeps, and
// idle loops coming to rest and waking on a touch.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/FrameTiming.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/IdleAnimations.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/log/Log.h"
#include "platform/ui/ImageView.h"

namespace vp {
namespace {

// A window's loop over the offscreen renderer: the clock moves only when the
// loop sleeps or waits, by exactly what it asked for (plus a frame's work).
class FakeWindow : public OffscreenDisplay {
public:
    FakeWindow() : OffscreenDisplay(192, 108) {}
    // With no fixed step the loop has to take its time from Seconds(), so every pause it makes
    // shows up in now and can be checked to the exact amount.
    bool fixedStep() const override { return false; }
    double Seconds() override { return now; }
    void Present() override { ++presents; }
    void Sleep(double s) override { now += s; }
    bool WaitEvents(double s) override {
        // Each requested wait is kept, so waits.back() is the latest one. Returning false reports
        // no event, and the fake clock jumps by the full request without any real time passing.
        waits.push_back(s);
        now += s;
        return false;
    }
    double now = 100;
    int presents = 0;
    std::vector<double> waits;
};

// The call is scheduled from Start, so its 2 seconds count from the frame that starts the
// component, not from the moment the test creates it.
struct Caller : Component {
    bool called = false;
    void Start() override { Invoke("Later", 2.f, [this] { called = true; }); }
};

// One lap lasts 1 s: y goes from 0 up to 20 at half time and back to 0. Because the lap ends on
// the pose it began with, a loop that rests at the end of a lap leaves the panel at y 0.
ControllerPtr Bob() {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState("Float", 1.f, true).Track(AnimProp::PosY, {{0, 0}, {0.5f, 20}, {1.f, 0}});
    return ctl;
}

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        World::Get().Clear();
        Time::Reset();
        auto b = std::make_unique<FakeWindow>();
        // win is a plain pointer taken before the move; the Engine owns the window from the next
        // line on, and TearDown takes it away again, so win is only good inside a test body.
        win = b.get();
        Engine::Get().SetDisplay(std::move(b));
        loop = std::make_unique<FrameLoop>(Engine::Get());
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->size = {1920, 1080};
        auto* panel = GameObject::Create("Panel", canvas)->AddComponent<ImageView>();
        panel->gameObject()->size = {400, 300};
        panel->color = Color::Hex(0x3366CC);
    }
    void TearDown() override {
        World::Get().Clear();
        Engine::Get().SetDisplay(nullptr);
        // The idle settings are global. Without this the 1 s timeout that one test sets could
        // bring the animations of a later test to rest.
        IdleAnimations::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop->RunOnce();
    }

    FakeWindow* win = nullptr;
    std::unique_ptr<FrameLoop> loop;
};

TEST_F(FrameLoopTest, AStillScreenIsPresentedOnceAndThenSleeps) {
    Frames(5);
    EXPECT_EQ(win->presents, 1);
    EXPECT_TRUE(loop->stats().lastStill);
    ASSERT_FALSE(win->waits.empty());
    EXPECT_DOUBLE_EQ(win->waits.back(), FrameLoop::kMaxSleep) << "nothing scheduled: the longest sleep";
}

TEST_F(FrameLoopTest, ASleepEndsAtTheNextDelayedCall) {
    auto* caller = GameObject::Create("Caller")->AddComponent<Caller>();
    Frames(2);
    ASSERT_FALSE(win->waits.empty());
    // Time has moved on by about one fixed step since the call was scheduled, so the wait must be
    // the 2 s less that step. A full 2 s would wake the loop late.
    EXPECT_NEAR(win->waits.back(), 2.0 - Engine::kFixedStep, 0.02);
    EXPECT_FALSE(caller->called);
    Frames(1);
    EXPECT_TRUE(caller->called) << "the frame after the sleep runs the call on time";
}

TEST_F(FrameLoopTest, AChangeIsDrawnAndAMovingScreenIsPacedToTheDisplay) {
    Frames(3);
    // Taken before the panel is moved, so the later bounds include that one frame: before + 28
    // after the 30 animated frames means at least 27 of them were presented.
    int before = win->presents;
    GameObject::Find("Panel")->localPosition.x = 50;
    Frames(1);
    EXPECT_EQ(win->presents, before + 1);

    GameObject::Find("Panel")->AddComponent<Animator>(Bob());
    double start = win->now;
    Frames(30);
    EXPECT_GE(win->presents, before + 28) << "a loop moves the panel every frame";
    EXPECT_FALSE(loop->stats().lastStill);
    EXPECT_NEAR(win->now - start, 30 * win->RefreshPeriod(), 0.01) << "one display period a frame, no faster";
}

// The panel goes through three states: moving, at rest with nothing presented, and moving again
// after input. Resting waits for the lap to end, so the 120 further frames must cover both the
// rest of the timeout and the rest of a lap.
TEST_F(FrameLoopTest, IdleLoopsComeToRestAndATouchStartsThemAgain) {
    IdleAnimations::SetTimeout(1.f);
    GameObject* panel = GameObject::Find("Panel");
    panel->AddComponent<Animator>(Bob());
    Frames(60);
    EXPECT_FALSE(loop->stats().lastStill) << "still moving before the timeout";
    Frames(120);
    EXPECT_TRUE(loop->stats().lastStill) << "rested after the timeout and the end of its lap";
    EXPECT_FLOAT_EQ(panel->localPosition.y, 0) << "rests on the loop's first pose";
    int presents = win->presents;
    Frames(3);
    EXPECT_EQ(win->presents, presents);

    // Down and Up are both queued before the next frame, so a short tap that is already over when
    // the loop looks must still count as activity. Ten frames then have to give more than five
    // presents.
    Input::Push({PointerPhase::Down, 0, 5, 5, false});
    Input::Push({PointerPhase::Up, 0, 5, 5, false});
    Frames(10);
    EXPECT_FALSE(loop->stats().lastStill);
    EXPECT_GT(win->presents, presents + 5) << "a touch wakes the loop at once";
}

TEST_F(FrameLoopTest, NewPixelsOfAPictureAreDrawn) {
    Image img;
    img.width = img.height = 4;
    img.rgba.assign(64, 255);
    auto tex = Texture::FromImage(img);
    GameObject::Find("Panel")->GetComponent<ImageView>()->texture = tex;
    Frames(3);
    int presents = win->presents;
    // The view keeps the same texture object and only a byte inside it changes, from 255 to 0.
    // Apply() is what announces the new pixels; the first of the two frames draws them and the
    // second is still again, hence exactly one present.
    tex->pixels().rgba[0] = 0;
    tex->Apply();
    Frames(2);
    EXPECT_EQ(win->presents, presents + 1);
}

TEST_F(FrameLoopTest, ABigNewPictureKeepsTheLastFrameUpWhileItsCopyIsScaledAside) {
    Frames(3);
    int presents = win->presents;
    Image img;
    img.width = img.height = 1024;
    img.rgba.assign(size_t(1024) * 1024 * 4, 180);
    GameObject::Find("Panel")->GetComponent<ImageView>()->texture = Texture::FromImage(std::move(img));
    Frames(1);
    EXPECT_EQ(win->presents, presents) << "the copy at the drawn size is made on a worker first";
    EXPECT_EQ(loop->stats().deferred, 1u);
    // The worker runs in real time while the window's clock is fake, so the test really sleeps: at
    // most 200 rounds of 2 ms, about 0.4 s. Stopping at the first present keeps the exact count
    // below valid.
    for (int i = 0; i < 200 && win->presents == presents; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(1);
    }
    EXPECT_EQ(win->presents, presents + 1) << "shown once the copy is there, or after a few frames at most";
    EXPECT_LE(loop->stats().deferred, uint64_t(FrameLoop::kMaxDeferred));
}

TEST_F(FrameLoopTest, PixelsChangedWhileTheirCopyIsScaledAsideAreTheOnesDrawn) {
    Frames(3);
    int presents = win->presents;
    Image img;
    img.width = img.height = 1024;
    img.rgba.assign(size_t(1024) * 1024 * 4, 255);
    auto tex = Texture::FromImage(std::move(img));
    auto* view = GameObject::Find("Panel")->GetComponent<ImageView>();
    view->texture = tex;
    // White replaces the fixture's blue tint, so the picture's own pixels decide the result: the
    // old white ones would read near 255 and the painted ones near 0, with 40 as the dividing
    // line.
    view->color = Color::Hex(0xFFFFFF);
    Frames(1);
    ASSERT_EQ(win->presents, presents) << "the copy is being scaled on a worker";
    // The worker reads the pixels it was lent while the main thread paints
    // the picture black.
    Image& px = tex->pixels();
    // Only red, green and blue are cleared. Alpha stays at 255, so the picture remains opaque and
    // the screen's centre shows black rather than what lies behind it.
    for (size_t i = 0; i < px.rgba.size(); i += 4) px.rgba[i] = px.rgba[i + 1] = px.rgba[i + 2] = 0;
    tex->Apply();
    for (int i = 0; i < 200 && win->presents == presents; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(1);
    }
    ASSERT_GT(win->presents, presents);
    Image shot = Engine::Get().display()->renderer().ReadPixels();
    // Byte offset of the red channel in the middle pixel, four bytes a pixel. For a 192 x 108 shot
    // that is (54 * 192 + 96) * 4 = 41856.
    const size_t centre = (size_t(shot.height / 2) * size_t(shot.width) + size_t(shot.width / 2)) * 4;
    EXPECT_LT(shot.rgba[centre], 40) << "the black pixels, not a copy of the white ones";
}

TEST_F(FrameLoopTest, EveryFrameIsTimed) {
    // The frame count is global and goes on across tests, so the four frames are measured from
    // this mark and looked up from the end of the list: the first of them drew, the last was
    // still.
    uint64_t mark = FrameTiming::count();
    Frames(4);
    auto frames = FrameTiming::Recent();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(FrameTiming::count(), mark + 4);
    EXPECT_TRUE(frames[frames.size() - 4].drawn);
    EXPECT_FALSE(frames.back().drawn);
    EXPECT_GE(FrameTiming::LongestSince(mark), 0.0);
}

TEST_F(FrameLoopTest, TheFrameLogHasALinePerPresentedFrame) {
    const std::string path = ::testing::TempDir() + "frame_log_test.txt";
    ASSERT_TRUE(FrameTiming::SetLogFile(path));
    const double before = FrameTiming::NowMs();
    Frames(4);  // drawn once, then still
    auto* panel = GameObject::Find("Panel")->GetComponent<ImageView>();
    panel->color = Color::Hex(0xCC6633);
    Frames(2);  // the change is drawn
    // Logging is switched off before the file is read back, so no further line can be added to it
    // by this test or a later one.
    FrameTiming::SetLogFile({});
    std::ifstream in(path);
    std::vector<double> at;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        double t = 0, work = -1, present = -1;
        std::string scene;
        ASSERT_TRUE(fields >> t >> work >> present >> scene) << line;
        EXPECT_GE(work, 0);
        EXPECT_GE(present, 0);
        at.push_back(t);
    }
    // The window is new in each test and logging began before its first frame, so its total of
    // presents must match the lines: one for the first picture and one for the new colour.
    ASSERT_EQ(int(at.size()), win->presents);
    EXPECT_EQ(at.size(), 2u);
    EXPECT_GE(at.front(), before);
    EXPECT_LE(at.front(), at.back());
    EXPECT_FALSE(FrameTiming::SetLogFile("/nonexistent-dir/frames.txt"));
}

}  // namespace
}  // namespace vp
