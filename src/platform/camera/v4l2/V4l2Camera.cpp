// Cameras through Video4Linux2. Every /dev/videoN that can capture video is
// listed under its card name; libv4l2 converts whatever the camera sends
// (YUYV, MJPEG, ...) into RGB24, which is expanded once into the texture's
// pixels on the main thread. libv4l2 is loaded when a camera first starts,
// so that a start of the app maps neither it nor what it brings (its
// converter and a JPEG library); without it a camera is read as it is, and
// only one that sends RGB24 itself starts. Frames are read on a thread of their own so a
// slow camera never holds up a frame of the app.
//
// Facing comes from the camera-orientation control where the driver has it;
// cameras that do not say, and external ones, face the user (a desktop's
// webcam does). "Vertically mirrored" is the camera's vertical-flip control.
// Not supported: choosing among several formats, multi-planar-only devices,
// hot-plugging while listed.
#include "platform/camera/v4l2/V4l2Camera.h"
#include "platform/camera/SystemCameras.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {
namespace fs = std::filesystem;

// libv4l2's calls, or the system's own where it cannot be loaded.
struct V4l2Calls {
    int (*open)(const char*, int, ...) = nullptr;
    int (*close)(int) = nullptr;
    int (*ioctl)(int, unsigned long, ...) = nullptr;
    ssize_t (*read)(int, void*, size_t) = nullptr;
};

const V4l2Calls& V4l2() {
    static const V4l2Calls calls = [] {
        V4l2Calls c;
        if (void* lib = dlopen("libv4l2.so.0", RTLD_NOW | RTLD_LOCAL)) {
            c.open = reinterpret_cast<decltype(c.open)>(dlsym(lib, "v4l2_open"));
            c.close = reinterpret_cast<decltype(c.close)>(dlsym(lib, "v4l2_close"));
            c.ioctl = reinterpret_cast<decltype(c.ioctl)>(dlsym(lib, "v4l2_ioctl"));
            c.read = reinterpret_cast<decltype(c.read)>(dlsym(lib, "v4l2_read"));
        }
        if (!c.open || !c.close || !c.ioctl || !c.read) {
            Log::Warning("Camera: libv4l2 cannot be loaded; cameras are read without format conversion");
            c = {&::open, &::close, &::ioctl, &::read};
        }
        return c;
    }();
    return calls;
}

int Xioctl(int fd, unsigned long req, void* arg) {
    int r;
    do r = V4l2().ioctl(fd, req, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

// The value of a control, or nullopt when the driver lacks it.
std::optional<int> Control(int fd, uint32_t id) {
    v4l2_control c{};
    c.id = id;
    if (Xioctl(fd, VIDIOC_G_CTRL, &c) < 0) return std::nullopt;
    return c.value;
}

}  // namespace

void ExpandRgb24(const uint8_t* rgb, int width, int height, int stride, Image& dst) {
    dst.width = width;
    dst.height = height;
    dst.rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = rgb + size_t(y) * size_t(stride);
        uint8_t* d = &dst.rgba[size_t(y) * size_t(width) * 4];
        for (int x = 0; x < width; ++x, s += 3, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
    }
}

namespace {

class V4l2Stream : public CameraStream {
public:
    V4l2Stream(std::string path, std::string name, int w, int h, int fps)
        : path_(std::move(path)), name_(std::move(name)), reqW_(w), reqH_(h), fps_(fps) {}
    ~V4l2Stream() override { Stop(); }

    bool Start() override {
        if (playing_) return true;
        fd_ = V4l2().open(path_.c_str(), O_RDWR | O_NONBLOCK);
        if (fd_ < 0) return Fail(std::string("cannot open: ") + std::strerror(errno));
        v4l2_format fmt{};
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        fmt.fmt.pix.width = uint32_t(reqW_ > 0 ? reqW_ : 640);
        fmt.fmt.pix.height = uint32_t(reqH_ > 0 ? reqH_ : 480);
        fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
        fmt.fmt.pix.field = V4L2_FIELD_ANY;
        if (Xioctl(fd_, VIDIOC_S_FMT, &fmt) < 0) return Fail(std::string("no RGB format: ") + std::strerror(errno));
        if (fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) return Fail("the conversion to RGB is not available");
        w_ = int(fmt.fmt.pix.width);
        h_ = int(fmt.fmt.pix.height);
        stride_ = std::max<int>(int(fmt.fmt.pix.bytesperline), w_ * 3);
        frameBytes_ = size_t(stride_) * size_t(h_);
        // A driver may pad the image; read whole frames, use the rows.
        readBytes_ = std::max<size_t>(frameBytes_, fmt.fmt.pix.sizeimage);
        if (fps_ > 0) {
            v4l2_streamparm parm{};
            parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            parm.parm.capture.timeperframe = {1, uint32_t(fps_)};
            if (Xioctl(fd_, VIDIOC_S_PARM, &parm) < 0) Log::Info("Camera " + name_ + ": keeps its own frame rate");
        }
        mirrored_ = Control(fd_, V4L2_CID_VFLIP).value_or(0) != 0;
        back_.assign(readBytes_, 0);
        ready_.assign(readBytes_, 0);
        fresh_ = false;
        stop_ = false;
        failed_ = false;
        playing_ = true;
        Log::Info("Camera " + name_ + ": " + std::to_string(w_) + "x" + std::to_string(h_));
        reader_ = std::thread([this] { ReadLoop(); });
        return true;
    }

    void Stop() override {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) V4l2().close(fd_);
        fd_ = -1;
        playing_ = false;
    }

    bool isPlaying() const override { return playing_ && !failed_; }
    bool verticallyMirrored() const override { return mirrored_; }

    bool Update(Image& dst) override {
        std::lock_guard lock(mutex_);
        if (!fresh_) return false;
        fresh_ = false;
        ExpandRgb24(ready_.data(), w_, h_, stride_, dst);
        return true;
    }

private:
    bool Fail(const std::string& why) {
        Log::Warning("Camera " + name_ + " (" + path_ + "): " + why);
        if (fd_ >= 0) V4l2().close(fd_);
        fd_ = -1;
        return false;
    }

    void ReadLoop() {
        int errors = 0;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            int r = poll(&p, 1, 100);
            if (r <= 0) continue;
            ssize_t n = V4l2().read(fd_, back_.data(), back_.size());
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) continue;
                if (++errors > 20) {
                    Log::Warning("Camera " + name_ + ": reading failed: " + std::strerror(errno));
                    failed_ = true;
                    return;
                }
                continue;
            }
            errors = 0;
            if (size_t(n) < frameBytes_) continue;  // a short frame is dropped
            std::lock_guard lock(mutex_);
            back_.swap(ready_);
            fresh_ = true;
        }
    }

    std::string path_, name_;
    int reqW_, reqH_, fps_;
    int fd_ = -1;
    int w_ = 0, h_ = 0, stride_ = 0;
    size_t frameBytes_ = 0, readBytes_ = 0;
    bool mirrored_ = false;
    bool playing_ = false;
    std::atomic<bool> stop_{false}, failed_{false};
    std::thread reader_;
    std::mutex mutex_;
    std::vector<uint8_t> back_, ready_;  // back_ belongs to the reader, ready_ to the mutex
    bool fresh_ = false;
};

class V4l2Cameras : public CameraDriver {
public:
    V4l2Cameras() {
        auto list = Devices();
        if (list.empty()) Log::Warning("Camera: no video capture device in " + Settings::Get("camera_dev_dir", "/dev"));
        else Log::Info("Camera: " + std::to_string(list.size()) + " found, first " + list.front().name);
    }
    const char* name() const override { return "v4l2"; }

    std::vector<WebCamDevice> Devices() override {
        std::vector<WebCamDevice> out;
        paths_.clear();
        std::string dir = Settings::Get("camera_dev_dir", "/dev");
        std::vector<std::string> nodes;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir, ec)) {
            std::string n = e.path().filename().string();
            if (n.rfind("video", 0) == 0) nodes.push_back(e.path().string());
        }
        std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;  // video2 before video10
        });
        for (auto& path : nodes) {
            struct stat st{};
            if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
                Log::Warning("Camera: " + path + " is not a device");
                continue;
            }
            int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                Log::Warning("Camera: cannot open " + path + ": " + std::strerror(errno));
                continue;
            }
            v4l2_capability cap{};
            bool ok = ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
            uint32_t caps = ok ? ((cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities) : 0;
            if (ok && (caps & V4L2_CAP_VIDEO_CAPTURE)) {
                std::string card(reinterpret_cast<const char*>(cap.card),
                                 strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
                if (card.empty()) card = path;
                bool taken = std::any_of(out.begin(), out.end(), [&](auto& d) { return d.name == card; });
                std::string name = taken ? card + " (" + path + ")" : card;
                v4l2_control c{};
                c.id = V4L2_CID_CAMERA_ORIENTATION;
                bool front = ioctl(fd, VIDIOC_G_CTRL, &c) != 0 || c.value != V4L2_CAMERA_ORIENTATION_BACK;
                out.push_back({name, front});
                paths_[name] = path;
            } else {
                Log::Info("Camera: " + path + " does not capture video");
            }
            close(fd);
        }
        return out;
    }

    std::unique_ptr<CameraStream> Open(const std::string& device, int width, int height, int fps) override {
        if (paths_.empty()) Devices();
        auto it = paths_.find(device);
        if (it == paths_.end()) {
            Log::Warning("Camera: no such camera: " + device);
            return nullptr;
        }
        return std::make_unique<V4l2Stream>(it->second, device, width, height, fps);
    }

private:
    std::map<std::string, std::string> paths_;
};

}  // namespace

std::unique_ptr<CameraDriver> MakeV4l2Cameras() { return std::make_unique<V4l2Cameras>(); }
std::unique_ptr<CameraDriver> MakeSystemCameras() { return MakeV4l2Cameras(); }

}  // namespace vp
