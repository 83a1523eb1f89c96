// The V4L2 driver as far as this machine allows: no camera node, nodes that
// are not cameras, and a camera name that is not listed. Each fails with a
// log line and lists or starts nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/camera/WebCamTexture.h"
#include "platform/camera/v4l2/V4l2Camera.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace fs = std::filesystem;
namespace {

TEST(V4l2CameraTest, NodesThatAreNotCamerasAreSkippedWithALogLine) {
    Log::SetEcho(false);
    Log::Clear();
    std::string dir = (fs::temp_directory_path() / ("vp_v4l2_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    std::ofstream(dir + "/video0") << "not a device";
    fs::create_symlink("/dev/null", dir + "/video1");  // a character device, but no camera
    std::ofstream(dir + "/audio0") << "ignored";
    Settings::Clear();
    Settings::Set("camera_dev_dir", dir);
    WebCamTexture::SetDriver(MakeV4l2Cameras());
    EXPECT_TRUE(WebCamTexture::devices().empty());
    EXPECT_TRUE(Log::Contains("Camera: " + dir + "/video0 is not a device"));
    EXPECT_TRUE(Log::Contains("Camera: " + dir + "/video1 does not capture video"));
    EXPECT_FALSE(Log::Contains("audio0"));

    WebCamTexture cam("Integrated Camera", 1280, 720, 25);
    cam.Play();
    EXPECT_FALSE(cam.isPlaying());
    EXPECT_TRUE(Log::Contains("Camera: no such camera: Integrated Camera"));
    EXPECT_EQ(cam.width(), 0);

    Settings::Set("camera_dev_dir", dir + "/missing");
    EXPECT_TRUE(WebCamTexture::devices().empty());
    WebCamTexture::SetDriver(nullptr);
    Settings::Clear();
    fs::remove_all(dir);
    // libv4l2 (and its converter and JPEG library) is loaded when a camera
    // starts, not to list them: the app's start maps none of them.
    std::ifstream maps("/proc/self/maps");
    std::string mapped((std::istreambuf_iterator<char>(maps)), {});
    EXPECT_EQ(mapped.find("libv4l2"), std::string::npos);
}

TEST(V4l2CameraTest, ListsOnlyCaptureDevicesOfThisMachine) {
    Log::SetEcho(false);
    Settings::Clear();
    WebCamTexture::SetDriver(MakeV4l2Cameras());
    auto cams = WebCamTexture::devices();
    for (auto& c : cams) EXPECT_FALSE(c.name.empty());
    if (cams.empty()) {
        WebCamTexture::SetDriver(nullptr);
        GTEST_SKIP() << "no camera on this machine";
    }
    // With a camera: it starts, delivers a frame within two seconds, stops.
    WebCamTexture cam(cams.front().name, 640, 480, 25);
    cam.Play();
    ASSERT_TRUE(cam.isPlaying());
    for (int i = 0; i < 200 && cam.frameCount() == 0; ++i) {
        usleep(10000);
        WebCamTexture::Step(0.01);
    }
    EXPECT_GT(cam.frameCount(), 0u);
    EXPECT_GT(cam.width(), 0);
    cam.Stop();
    WebCamTexture::SetDriver(nullptr);
}

TEST(V4l2CameraTest, FramesArePaddedRowsOfRgbExpandedToOpaqueRgba) {
    // 3 x 2 pixels, rows padded to 12 bytes as a driver may.
    const uint8_t rgb[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE,
                             10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
    Image img;
    img.width = 99;  // a previous frame of another size
    img.rgba.assign(17, 0);
    ExpandRgb24(rgb, 3, 2, 12, img);
    ASSERT_EQ(img.width, 3);
    ASSERT_EQ(img.height, 2);
    const std::vector<uint8_t> want = {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                                       10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
    EXPECT_EQ(img.rgba, want);
}

}  // namespace
}  // namespace vp
