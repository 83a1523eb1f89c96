#pragma once
// Live camera pictures, the way the recorder's camera panel uses them:
//
//   auto cams = vp::WebCamTexture::devices();           // empty: no camera, or no
//                                                       // camera permission (as on a phone)
//   for (auto& d : cams) ... d.name, d.isFrontFacing
//   auto cam = std::make_unique<vp::WebCamTexture>(cams[i].name, 1280, 720, 25);
//   cam->Play();                                        // isPlaying() once started
//   previewImage->texture = cam->texture();             // draw it; refreshed in place
//   ... per frame: cam->width(), cam->height(), cam->videoVerticallyMirrored()
//   vp::Image shot = cam->GetPixels();                  // the capture: one copy
//   cam->Stop();
//
// texture() is one Texture for the camera's whole life. Each new camera frame
// is written into its pixels in one pass (the fake draws there; V4L2 expands
// libv4l2's RGB output there) and marked changed, so the renderer uploads it
// once in the frame it is drawn; wrapping it for a preview means sharing this
// pointer, not copying pixels. Only GetPixels copies. Frames
// land on the main thread before the components' Update. width() and height()
// are what the camera delivers (0 until the first frame), which may differ
// from the size asked for. The picture is upright as the camera sends it;
// videoVerticallyMirrored() says whether the camera reports it upside down.
//
// The driver is V4L2 in the window on Linux, or the fake (--camera pattern:
// a back and a front camera with a moving test pattern; pattern:back and
// pattern:front give only one of them; none lists no camera).
#include <memory>
#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "platform/render/Texture.h"

namespace vp {

struct WebCamDevice {
    std::string name;
    bool isFrontFacing = false;
};

// One opened camera as a driver sees it.
class CameraStream {
public:
    virtual ~CameraStream() = default;
    // False with a log line when the camera cannot start.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool verticallyMirrored() const { return false; }
    // App time went by; fakes make frames from it, real cameras ignore it.
    virtual void Advance(double seconds) {}
    // When a frame came in since the last call, writes it into `dst` (resized
    // to the frame's size, RGBA) and returns true.
    virtual bool Update(Image& dst) = 0;
};

class CameraDriver {
public:
    virtual ~CameraDriver() = default;
    virtual const char* name() const = 0;
    virtual std::vector<WebCamDevice> Devices() = 0;
    // Null with a log line for an unknown camera.
    virtual std::unique_ptr<CameraStream> Open(const std::string& device, int width, int height,
                                               int fps) = 0;
};

class WebCamTexture {
public:
    static std::vector<WebCamDevice> devices();
    // Takes over `driver` (null: no camera). Textures made before keep
    // their stream.
    static void SetDriver(std::unique_ptr<CameraDriver> driver);
    static CameraDriver* driver();
    // The frame loop: new frames into every playing camera's texture.
    static void Step(double seconds);

    WebCamTexture(std::string deviceName, int requestedWidth, int requestedHeight, int requestedFPS);
    ~WebCamTexture();
    WebCamTexture(const WebCamTexture&) = delete;
    WebCamTexture& operator=(const WebCamTexture&) = delete;

    void Play();
    void Stop();
    bool isPlaying() const;
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    bool videoVerticallyMirrored() const;
    bool didUpdateThisFrame() const { return updatedFrame_; }
    const std::string& deviceName() const { return device_; }
    int requestedWidth() const { return reqW_; }
    int requestedHeight() const { return reqH_; }
    int requestedFPS() const { return reqFps_; }
    // Frames that reached the texture since Play (tests, benchmarks).
    uint64_t frameCount() const { return frames_; }

    const TexturePtr& texture() const { return texture_; }
    // A copy of the current frame.
    Image GetPixels() const { return texture_->image(); }

private:
    void StepOne(double seconds);

    std::string device_;
    int reqW_, reqH_, reqFps_;
    std::unique_ptr<CameraStream> stream_;
    TexturePtr texture_;
    bool updatedFrame_ = false;
    uint64_t frames_ = 0;
};

// The fake driver of headless runs. `spec`: "pattern", "pattern:back",
// "pattern:front" or "none"; null and `error` set for anything else.
// Settings: "fake_camera_size" WxH makes the cameras deliver that size
// instead of the one asked for; "fake_camera_mirrored" 1 makes them report
// (and send) their picture upside down.
std::unique_ptr<CameraDriver> MakeFakeCamera(const std::string& spec, std::string* error = nullptr);

// The platform's graphics quality level (setting "quality_level", default 3).
int GraphicsQualityLevel();

}  // namespace vp
