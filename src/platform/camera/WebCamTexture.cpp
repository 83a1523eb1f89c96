// Live camera textures over whichever camera driver is installed.
#include "platform/camera/WebCamTexture.h"

#include <algorithm>
#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/permissions/Permission.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

struct CameraState {
    std::unique_ptr<CameraDriver> driver;
    std::vector<WebCamTexture*> live;  // every existing texture, stepped each frame
};

CameraState& State() {
    static CameraState s;
    return s;
}

}  // namespace

std::vector<WebCamDevice> WebCamTexture::devices() {
    auto& s = State();
    // As on a phone: without the permission the app sees no camera at all.
    if (!s.driver || !Permission::HasUserAuthorizedPermission(Permission::Camera)) return {};
    return s.driver->Devices();
}

void WebCamTexture::SetDriver(std::unique_ptr<CameraDriver> driver) { State().driver = std::move(driver); }

CameraDriver* WebCamTexture::driver() { return State().driver.get(); }

void WebCamTexture::Step(double seconds) {
    // Copy: a texture may be made or dropped by nobody here, but be safe.
    auto live = State().live;
    for (auto* t : live) t->StepOne(seconds);
}

WebCamTexture::WebCamTexture(std::string deviceName, int requestedWidth, int requestedHeight, int requestedFPS)
    : device_(std::move(deviceName)),
      reqW_(requestedWidth),
      reqH_(requestedHeight),
      reqFps_(requestedFPS),
      texture_(Texture::FromImage(Image{}, "WebCam " + device_)) {
    State().live.push_back(this);
}

WebCamTexture::~WebCamTexture() {
    Stop();
    auto& live = State().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void WebCamTexture::Play() {
    if (stream_ && stream_->isPlaying()) return;
    if (!Permission::HasUserAuthorizedPermission(Permission::Camera)) {
        Log::Warning("Camera: no permission to start " + device_);
        return;
    }
    if (!stream_) {
        auto* b = State().driver.get();
        if (!b) {
            Log::Warning("Camera: no camera driver; cannot start " + device_);
            return;
        }
        stream_ = b->Open(device_, reqW_, reqH_, reqFps_);
        if (!stream_) return;
    }
    frames_ = 0;
    if (!stream_->Start()) return;
    // The first frame is there before the first drawing, as on a phone.
    StepOne(0);
}

void WebCamTexture::Stop() {
    if (stream_) stream_->Stop();
    updatedFrame_ = false;
}

bool WebCamTexture::isPlaying() const { return stream_ && stream_->isPlaying(); }

bool WebCamTexture::videoVerticallyMirrored() const { return stream_ && stream_->verticallyMirrored(); }

void WebCamTexture::StepOne(double seconds) {
    updatedFrame_ = false;
    if (!stream_ || !stream_->isPlaying()) return;
    stream_->Advance(seconds);
    if (stream_->Update(texture_->pixels())) {
        texture_->Apply();
        updatedFrame_ = true;
        ++frames_;
    }
}

int GraphicsQualityLevel() {
    std::string v = Settings::Get("quality_level", "3");
    char* end = nullptr;
    long q = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != 0) {
        Log::Warning("quality_level is not a whole number: " + v);
        return 3;
    }
    return int(q);
}

}  // namespace vp
