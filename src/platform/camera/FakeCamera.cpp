// The headless cameras: a back and a front camera that send a moving test
// pattern at the frame rate asked for, timed by app time. The pattern is
// colour bars with a marked top-left corner, a letter (B or F) and a square
// that crosses the picture once every 4 seconds, so mirroring, turning and
// motion all show in a screenshot.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/camera/WebCamTexture.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

// 5 x 7 glyphs, one row a byte, high bit first of the 5.
constexpr uint8_t kGlyphB[7] = {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110};
constexpr uint8_t kGlyphF[7] = {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000};

// Advance moves the clock and marks a frame as due; Update draws it and clears the mark. Frames do
// not queue, so a long step covering several periods still yields one picture.
class PatternStream : public CameraStream {
public:
    // A frame rate of zero or less falls back to 25.
    PatternStream(bool front, int w, int h, int fps, bool mirrored)
        : front_(front), w_(w), h_(h), fps_(fps > 0 ? fps : 25), mirrored_(mirrored) {}

    bool Start() override {
        // time_ is not reset, so after a stop the square goes on from where it was.
        playing_ = true;
        due_ = true;  // a frame at once
        return true;
    }
    void Stop() override { playing_ = false; }
    bool isPlaying() const override { return playing_; }
    bool verticallyMirrored() const override { return mirrored_; }
    void Advance(double seconds) override {
        // Steps of zero or less are ignored, so pattern time never runs backwards.
        if (!playing_ || seconds <= 0) return;
        time_ += seconds;
        sinceFrame_ += seconds;
        // A hair of slack so 60 Hz steps meet a 25 Hz period when they should.
        double period = 1.0 / fps_;
        // Whole periods are taken off instead of zeroing the count, so the average rate holds. At
        // 25 fps and 60 Hz, three steps make 50 ms and leave 10 over; the next frame then needs
        // only two steps.
        if (sinceFrame_ >= period - 1e-9) {
            while (sinceFrame_ >= period - 1e-9) sinceFrame_ -= period;
            // The slack can leave a tiny negative remainder.
            if (sinceFrame_ < 0) sinceFrame_ = 0;
            due_ = true;
        }
    }
    // On false dst is left untouched, so the caller's last picture stays valid.
    bool Update(Image& dst) override {
        if (!playing_ || !due_) return false;
        due_ = false;
        Draw(dst);
        return true;
    }

private:
    // Later shapes cover earlier ones, so the order of drawing matters: bars, corner, letter, then
    // the square.
    void Draw(Image& img) {
        img.width = w_;
        img.height = h_;
        img.rgba.resize(size_t(w_) * size_t(h_) * 4);
        static constexpr uint8_t bars[8][3] = {{250, 250, 250}, {250, 220, 40}, {40, 210, 230}, {60, 200, 70},
                                               {220, 60, 200},  {230, 50, 50},  {40, 70, 220},  {30, 30, 30}};
        // One row of bars, then copied down: the pattern costs a memcpy a row.
        std::vector<uint8_t> row(size_t(w_) * 4);
        for (int x = 0; x < w_; ++x) {
            // The front camera has its bars in reverse order. At a width of 640 each bar is 80
            // pixels wide, and x = 639 still gives 7, so the index stays inside the table.
            int b = front_ ? 7 - x * 8 / w_ : x * 8 / w_;
            uint8_t* p = &row[size_t(x) * 4];
            p[0] = bars[b][0];
            p[1] = bars[b][1];
            p[2] = bars[b][2];
            p[3] = 255;
        }
        for (int y = 0; y < h_; ++y) std::memcpy(&img.rgba[size_t(y) * row.size()], row.data(), row.size());

        // Marker sizes follow the height: 480 rows give a unit of 12, and small pictures keep at
        // least 2.
        int unit = std::max(2, h_ / 40);
        // Top-left corner marker: a red triangle.
        for (int y = 0; y < unit * 6; ++y)
            for (int x = 0; x < unit * 6 - y; ++x) Put(img, x, y, 255, 0, 0);
        // The letter, near the top-left.
        const uint8_t* g = front_ ? kGlyphF : kGlyphB;
        int gx = unit * 8, gy = unit * 2;
        // The mask walks the five columns from the left. Each dot is two units square, so at 480
        // rows the letter covers 120 by 168 pixels.
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (g[r] & (0x10 >> c)) FillBox(img, gx + c * unit * 2, gy + r * unit * 2, unit * 2, unit * 2, 0, 0, 0);
        // The moving square.
        int side = h_ / 4;
        // The fraction of the current 4 second crossing: at 5 s it is 0.25, which at 640 x 480
        // puts the 120 pixel square at x = 130. It jumps back to the left edge when a crossing
        // ends.
        double phase = std::fmod(time_ / 4.0, 1.0);
        int sx = int(phase * (w_ - side));
        FillBox(img, sx, (h_ - side) / 2, side, side, 255, 255, 255);
        FillBox(img, sx + side / 4, (h_ - side) / 2 + side / 4, side / 2, side / 2, 20, 20, 20);
        // The flip comes last, over the finished picture, so the rows agree with what
        // verticallyMirrored reports.
        if (mirrored_) FlipRows(img);
    }
    // Points outside the picture are dropped, which lets the marker and letter overrun a narrow
    // one. Alpha is left at the 255 set with the bars.
    void Put(Image& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    // The box is clipped before the loops, so parts outside the picture cost nothing.
    void FillBox(Image& img, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) Put(img, x, y, r, g, b);
    }
    static void FlipRows(Image& img) {
        size_t stride = size_t(img.width) * 4;
        const size_t height = size_t(img.height);
        // Rows are swapped from the outside in; with an odd height the middle row stays, so 5 rows
        // swap 0 with 4 and 1 with 3.
        for (size_t y = 0; y < height / 2; ++y)
            std::swap_ranges(img.rgba.begin() + std::ptrdiff_t(y * stride),
                             img.rgba.begin() + std::ptrdiff_t((y + 1) * stride),
                             img.rgba.begin() + std::ptrdiff_t((height - 1 - y) * stride));
    }

    bool front_;
    int w_, h_, fps_;
    bool mirrored_;
    bool playing_ = false;
    bool due_ = false;
    double time_ = 0, sinceFrame_ = 0;
};

// The two flags decide both what Devices lists and what Open accepts, so a camera that is not
// listed cannot be opened by name.
class PatternCameras : public CameraDriver {
public:
    PatternCameras(bool back, bool front) : back_(back), front_(front) {}
    const char* name() const override { return "fake"; }
    std::vector<WebCamDevice> Devices() override {
        std::vector<WebCamDevice> out;
        if (back_) out.push_back({kBack, false});
        if (front_) out.push_back({kFront, true});
        return out;
    }
    std::unique_ptr<CameraStream> Open(const std::string& device, int width, int height, int fps) override {
        bool isFront = device == kFront && front_;
        if (!isFront && !(device == kBack && back_)) {
            Log::Warning("Camera: no such camera: " + device);
            return nullptr;
        }
        int w = width > 0 ? width : 640, h = height > 0 ? height : 480;
        std::string size = Settings::Get("fake_camera_size");
        // A valid setting overrides the size asked for. sscanf may already have changed w or h
        // when the text is refused, as with "800x", so both are set again below.
        if (!size.empty() && (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 ||
                              h > 8192)) {
            Log::Warning("fake_camera_size takes WxH; using the size asked for");
            w = width > 0 ? width : 640;
            h = height > 0 ? height : 480;
        }
        // Read once per Open; a later change of the setting does not reach a stream that is
        // already open.
        bool mirrored = Settings::Get("fake_camera_mirrored") == "1";
        return std::make_unique<PatternStream>(isFront, w, h, fps, mirrored);
    }

    static constexpr const char* kBack = "Test pattern back camera";
    static constexpr const char* kFront = "Test pattern front camera";

private:
    bool back_, front_;
};

}  // namespace

// The spec "none" gives a working driver with an empty device list, whereas null means the spec
// was not recognised.
std::unique_ptr<CameraDriver> MakeFakeCamera(const std::string& spec, std::string* error) {
    if (spec == "pattern") return std::make_unique<PatternCameras>(true, true);
    if (spec == "pattern:back") return std::make_unique<PatternCameras>(true, false);
    if (spec == "pattern:front") return std::make_unique<PatternCameras>(false, true);
    if (spec == "none") return std::make_unique<PatternCameras>(false, false);
    if (error) *error = "--camera takes pattern, pattern:back, pattern:front or none, not \"" + spec + "\"";
    return nullptr;
}

}  // namespace vp
