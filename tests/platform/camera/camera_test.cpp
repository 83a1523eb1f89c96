// The live camera texture over the fake cameras: device list and facing,
// frames at the rate asked for written into one texture, the delivered size,
// and the upside-down flag.
#include <gtest/gtest.h>

#include "platform/camera/WebCamTexture.h"
#include "platform/log/Log.h"
#include "platform/permissions/Permission.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

// Runs WebCamTexture over fake cameras built from a text spec, with time advanced by hand through
// Step instead of a real clock. The driver, the settings and the permission state are global, so
// the fixture puts them into a known state before a test and clears them afterwards. A typical
// test picks a name from devices(), plays a texture with it, steps some frames and then inspects
// the counters or the RGBA pixels. The permission must be granted and a driver installed before
// Play can succeed.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        // Settings are cleared before the permission reset because a leftover permission_camera
        // value could otherwise decide the fresh permission state.
        Settings::Clear();
        Permission::Reset();
        Use("pattern");
    }
    void TearDown() override {
        WebCamTexture::SetDriver(nullptr);
        Settings::Clear();
        Permission::Reset();
    }
    // Returns void because ASSERT_TRUE needs that; the driver takes ownership of the fake and
    // replaces the one installed before.
    void Use(const std::string& spec) {
        std::string err;
        auto b = MakeFakeCamera(spec, &err);
        ASSERT_TRUE(b) << err;
        WebCamTexture::SetDriver(std::move(b));
    }
    // Each step stands for 1/60 s, so Frames(60) is one simulated second however fast the test
    // runs.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) WebCamTexture::Step(1.0 / 60.0);
    }
    // Rows are stored top to bottom with four bytes a pixel. Pixel (2, 357) of a 640 wide image
    // starts at (357 * 640 + 2) * 4 = 913928. The caller keeps the image alive while using the
    // pointer.
    static const uint8_t* Px(const Image& img, int x, int y) { return &img.rgba[(size_t(y) * img.width + x) * 4]; }
    static bool Red(const uint8_t* p) { return p[0] > 200 && p[1] < 40 && p[2] < 40; }
};

TEST_F(CameraTest, PatternListsABackThenAFrontCamera) {
    auto cams = WebCamTexture::devices();
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_FALSE(cams[0].isFrontFacing);
    EXPECT_TRUE(cams[1].isFrontFacing);
    EXPECT_NE(cams[0].name, cams[1].name);

    struct Case {
        const char* spec;
        size_t count;
        bool firstFront;
    } cases[] = {{"pattern:back", 1, false}, {"pattern:front", 1, true}, {"none", 0, false}};
    for (auto& c : cases) {
        Use(c.spec);
        auto list = WebCamTexture::devices();
        ASSERT_EQ(list.size(), c.count) << c.spec;
        // With "none" the list is empty, so there is no first entry to look at.
        if (c.count) {
            EXPECT_EQ(list[0].isFrontFacing, c.firstFront) << c.spec;
        }
    }
    std::string err;
    // A bad spec gives no driver and an error that names the option, so the caller can show it as
    // it is.
    EXPECT_EQ(MakeFakeCamera("webcam", &err), nullptr);
    EXPECT_NE(err.find("--camera takes"), std::string::npos);
}

TEST_F(CameraTest, PlayingSendsFramesAtTheRateAskedIntoOneTexture) {
    auto back = WebCamTexture::devices()[0].name;
    WebCamTexture cam(back, 1280, 720, 25);
    EXPECT_FALSE(cam.isPlaying());
    EXPECT_EQ(cam.width(), 0);
    cam.Play();
    ASSERT_TRUE(cam.isPlaying());
    EXPECT_EQ(cam.width(), 1280);
    EXPECT_EQ(cam.height(), 720);
    EXPECT_EQ(cam.frameCount(), 1u) << "the first frame is there before the first drawing";
    EXPECT_FALSE(cam.videoVerticallyMirrored());

    TexturePtr tex = cam.texture();
    uint64_t version = tex->version();
    Image first = cam.GetPixels();
    Frames(60);
    EXPECT_EQ(cam.texture().get(), tex.get()) << "one texture for the camera's life";
    // One frame comes from Play itself and 25 from the 60 steps, hence 26; the tolerance covers a
    // frame falling just on either side of the last step.
    EXPECT_NEAR(double(cam.frameCount()), 26.0, 1.0);
    // The version was read when frame 1 was already in the texture, so only the later frames add
    // to it.
    EXPECT_EQ(tex->version(), version + cam.frameCount() - 1) << "one change mark a frame";
    EXPECT_NE(cam.GetPixels().rgba, first.rgba) << "the pattern moves";

    // Frames land only on steps where one is due.
    int updated = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        updated += cam.didUpdateThisFrame();
    }
    // This second has no starting frame, so 25 and not 26.
    EXPECT_NEAR(updated, 25, 1);

    cam.Stop();
    EXPECT_FALSE(cam.isPlaying());
    uint64_t stopped = cam.frameCount();
    // Half a second would bring about 12 frames if the camera were still running.
    Frames(30);
    EXPECT_EQ(cam.frameCount(), stopped);
    cam.Play();
    EXPECT_TRUE(cam.isPlaying());
}

TEST_F(CameraTest, BackAndFrontPatternsDifferAndMarkTheirTopLeftCorner) {
    auto cams = WebCamTexture::devices();
    WebCamTexture back(cams[0].name, 640, 360, 25), front(cams[1].name, 640, 360, 25);
    back.Play();
    front.Play();
    Image b = back.GetPixels(), f = front.GetPixels();
    EXPECT_TRUE(Red(Px(b, 2, 2)));
    EXPECT_TRUE(Red(Px(f, 2, 2)));
    // Row 357 mirrors row 2 in a 360 row picture (359 - 2), so this shows the marker is at the top
    // only.
    EXPECT_FALSE(Red(Px(b, 2, 357)));
    // Bars run the other way on the front camera: white first on the back.
    EXPECT_NE(Px(b, 320 - 40, 340)[0], Px(f, 320 - 40, 340)[0]);
    // Index 1 is the green byte: high in the back camera's white bar at the left edge, low in the
    // front camera's bar there.
    EXPECT_GT(Px(b, 10, 340)[1], 200);
    EXPECT_LT(Px(f, 10, 340)[1], 60);
}

TEST_F(CameraTest, MirroredCamerasSayItAndSendTheirPictureUpsideDown) {
    // The fake was already built in SetUp, so it has to look this setting up later than its
    // creation.
    Settings::Set("fake_camera_mirrored", "1");
    WebCamTexture cam(WebCamTexture::devices()[0].name, 640, 360, 25);
    cam.Play();
    EXPECT_TRUE(cam.videoVerticallyMirrored());
    Image img = cam.GetPixels();
    EXPECT_FALSE(Red(Px(img, 2, 2)));
    EXPECT_TRUE(Red(Px(img, 2, 357))) << "the top-left marker sits bottom-left";
}

TEST_F(CameraTest, TheDeliveredSizeIsTheCamerasNotTheOneAskedFor) {
    Settings::Set("fake_camera_size", "1280x720");
    WebCamTexture cam(WebCamTexture::devices()[1].name, 1920, 1080, 25);
    cam.Play();
    EXPECT_EQ(cam.requestedWidth(), 1920);
    EXPECT_EQ(cam.width(), 1280);
    EXPECT_EQ(cam.height(), 720);
    // The buffer follows the delivered size: 1280 * 720 * 4 = 3686400 bytes, not the 1920 x 1080
    // asked for.
    EXPECT_EQ(cam.GetPixels().rgba.size(), 1280u * 720u * 4u);
}

TEST_F(CameraTest, UnknownOrMissingCamerasDoNotStart) {
    WebCamTexture unknown("No such camera", 1280, 720, 25);
    unknown.Play();
    EXPECT_FALSE(unknown.isPlaying());
    EXPECT_TRUE(Log::Contains("no such camera"));
    EXPECT_TRUE(unknown.GetPixels().empty());

    WebCamTexture::SetDriver(nullptr);
    // Without a driver there is no list to take a name from, so the name is written out.
    WebCamTexture orphan("Test pattern back camera", 1280, 720, 25);
    orphan.Play();
    EXPECT_FALSE(orphan.isPlaying());
    EXPECT_TRUE(WebCamTexture::devices().empty());
}

TEST_F(CameraTest, QualityLevelComesFromTheSettings) {
    EXPECT_EQ(GraphicsQualityLevel(), 3);
    Settings::Set("quality_level", "5");
    EXPECT_EQ(GraphicsQualityLevel(), 5);
    // Text that is not a number falls back to the default level 3.
    Settings::Set("quality_level", "high");
    EXPECT_EQ(GraphicsQualityLevel(), 3);
}

TEST_F(CameraTest, WithoutThePermissionNoCameraIsListedOrStarts) {
    Settings::Set("permission_camera", "ask");
    // The reset after the change makes the "ask" setting count; SetUp had reset the state without
    // it.
    Permission::Reset();
    EXPECT_TRUE(WebCamTexture::devices().empty());
    WebCamTexture cam("Test pattern back camera", 1280, 720, 25);
    cam.Play();
    EXPECT_FALSE(cam.isPlaying());
    EXPECT_TRUE(Log::Contains("Camera: no permission"));

    // The request is answered in Permission::Step, not in the call, so the list is read after the
    // step. The texture that failed to start before can then simply be played again.
    Permission::RequestUserPermission(Permission::Camera);
    Permission::Step();
    EXPECT_EQ(WebCamTexture::devices().size(), 2u);
    cam.Play();
    EXPECT_TRUE(cam.isPlaying());
}

}  // namespace
}  // namespace vp
