// The headless microphone: a sine tone or silence, produced as app time
// advances (so a 2 s hold at 60 fps gives 2 s of samples), or no device.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/log/Log.h"
#include "platform/mic/Microphone.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace {

class FakeMic : public MicDriver {
public:
    FakeMic(bool present, double toneHz) : present_(present), toneHz_(toneHz) {
        std::string range = Settings::Get("fake_mic_range", "0-0");
        if (std::sscanf(range.c_str(), "%d-%d", &minFreq_, &maxFreq_) != 2) {
            Log::Warning("fake_mic_range takes MIN-MAX; using any frequency");
            // A text such as "8000" fills the first number before the match fails, so both are
            // reset to leave the range open.
            minFreq_ = maxFreq_ = 0;
        }
    }
    const char* name() const override { return "fake"; }
    std::vector<std::string> Devices() override {
        if (!present_) return {};
        return {toneHz_ > 0 ? "Test tone microphone" : "Silent microphone"};
    }
    void Caps(const std::string&, int& minFreq, int& maxFreq) override {
        minFreq = minFreq_;
        maxFreq = maxFreq_;
    }
    bool Open(const std::string&, int frequency, int& actual) override {
        if (!present_) return false;
        // A device with a range delivers what fits in it, like real hardware.
        actual = FitFrequency(frequency, minFreq_, maxFreq_);
        freq_ = actual;
        open_ = true;
        // Samples left over from an earlier capture are dropped, and the tone starts again from
        // phase 0.
        pending_ = 0;
        phase_ = 0;
        return true;
    }
    void Close() override { open_ = false; }
    void Advance(double seconds) override {
        // Time becomes a sample count at the opened frequency: 0.016 s at 44100 Hz adds 705.6.
        // Time that passes while closed adds nothing.
        if (open_ && seconds > 0) pending_ += seconds * freq_;
    }
    size_t Read(float* out, size_t maxFrames) override {
        if (!open_) return 0;
        // Whole samples are handed out and the fraction stays in pending_. After 705.6 the read
        // gives 705 and keeps 0.6; the next 705.6 makes 706.2 and gives 706, so no time is lost
        // over many frames.
        size_t n = std::min(maxFrames, size_t(pending_));
        pending_ -= double(n);
        double step = 2 * std::numbers::pi * toneHz_ / freq_;
        for (size_t i = 0; i < n; ++i) {
            out[i] = toneHz_ > 0 ? float(0.5 * std::sin(phase_)) : 0.f;
            // The phase carries over between reads, so the wave has no jump where two blocks meet;
            // wrapping at a full turn keeps it small. At 441 Hz and 44100 samples a second, one
            // turn takes 100 samples.
            phase_ = std::fmod(phase_ + step, 2 * std::numbers::pi);
        }
        return n;
    }

private:
    bool present_;
    double toneHz_;
    int minFreq_ = 0, maxFreq_ = 0;
    int freq_ = 44100;
    bool open_ = false;
    double pending_ = 0;
    double phase_ = 0;
};

}  // namespace

std::unique_ptr<MicDriver> MakeFakeMic(const std::string& spec, std::string* error) {
    if (spec == "none") return std::make_unique<FakeMic>(false, 0);
    if (spec == "silence") return std::make_unique<FakeMic>(true, 0);
    if (spec.rfind("sine:", 0) == 0) {
        char* end = nullptr;
        double hz = std::strtod(spec.c_str() + 5, &end);
        // The number must reach the end of the text, so "sine:440x" is refused. A bare "sine:"
        // parses as 0 and fails the test for a positive tone.
        if (end && *end == 0 && hz > 0 && hz < 20000) return std::make_unique<FakeMic>(true, hz);
    }
    if (error) *error = "--mic takes sine:HZ (1 to 20000), silence or none, not \"" + spec + "\"";
    return nullptr;
}

}  // namespace vp
