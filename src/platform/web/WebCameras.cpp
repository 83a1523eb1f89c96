// The page's cameras: getUserMedia (web/devices.js). A phone's two cameras
// are asked for by the way they face; a device with one camera gets it as
// it comes, taken to face the user as on the desktop.
#include <emscripten.h>

#include "platform/camera/SystemCameras.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

constexpr const char* kFront = "front camera";
constexpr const char* kBack = "back camera";
constexpr const char* kOnly = "camera";

class WebCameraStream : public CameraStream {
public:
    WebCameraStream(std::string facing, int w, int h, int fps)
        : facing_(std::move(facing)), w_(w), h_(h), fps_(fps > 0 ? fps : 25) {}
    ~WebCameraStream() override { Stop(); }

    bool Start() override {
        Stop();
        static int nextId = 1;
        id_ = nextId++;
        MAIN_THREAD_EM_ASM({ Module.vpCameraOpen($0, UTF8ToString($1), $2, $3, $4); }, id_, facing_.c_str(), w_, h_,
                           fps_);
        return true;
    }
    void Stop() override {
        if (!id_) return;
        MAIN_THREAD_EM_ASM({ Module.vpCameraClose($0); }, id_);
        id_ = 0;
    }
    // Starting counts: the browser opens the camera in its own time.
    bool isPlaying() const override {
        if (!id_) return false;
        const int state = MAIN_THREAD_EM_ASM_INT({ return Module.vpCameraState($0); }, id_);
        return state == 1 || state == 2;
    }
    bool Update(Image& dst) override {
        if (!id_) return false;
        int size[2] = {0, 0};
        if (!MAIN_THREAD_EM_ASM_INT({ return Module.vpCameraFrame($0, $1); }, id_, size)) return false;
        dst.width = size[0];
        dst.height = size[1];
        dst.rgba.resize(size_t(dst.width) * size_t(dst.height) * 4);
        MAIN_THREAD_EM_ASM({ Module.vpCameraCopy($0, $1); }, id_, dst.rgba.data());
        return true;
    }

private:
    std::string facing_;  // "user", "environment", or "" for the only camera
    int w_, h_, fps_;
    int id_ = 0;
};

class WebCameras : public CameraDriver {
public:
    const char* name() const override { return "getUserMedia"; }
    std::vector<WebCamDevice> Devices() override {
        const int n = MAIN_THREAD_EM_ASM_INT({ return Module.vpCameraCount(); });
        if (n <= 0) return {};
        if (n == 1) return {{kOnly, true}};
        return {{kFront, true}, {kBack, false}};
    }
    std::unique_ptr<CameraStream> Open(const std::string& device, int width, int height, int fps) override {
        std::string facing;
        if (device == kFront) facing = "user";
        else if (device == kBack) facing = "environment";
        else if (device != kOnly) {
            Log::Warning("Camera: no such camera: " + device);
            return nullptr;
        }
        return std::make_unique<WebCameraStream>(facing, width, height, fps);
    }
};

}  // namespace

std::unique_ptr<CameraDriver> MakeSystemCameras() { return std::make_unique<WebCameras>(); }

}  // namespace vp
