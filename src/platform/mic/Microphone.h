#pragma once
// Microphone capture into a clip, the way the recorder uses it:
//
//   auto devices = vp::Microphone::devices();          // empty: no microphone;
//                                                      // devices[0] is the default
//   int minF, maxF;
//   vp::Microphone::GetDeviceCaps("", minF, maxF);      // "" is the default device
//   int freq = vp::FitFrequency(44100, minF, maxF);
//   AudioClipPtr clip = vp::Microphone::Start("", false, 30, freq);   // a press starts
//   ... each frame: vp::Microphone::IsRecording(""), GetPosition("") ...
//   vp::Microphone::End("");                            // the release
//
// Start returns a silent clip of the whole length (30 s) at the frequency the
// capture really runs at (clip->frequency()); the samples arrive in it while
// the capture runs, written on the main thread once per frame before the
// components' Update. GetPosition is the frame index the next sample goes to.
// End stops the capture and keeps the clip at full length: the voice at its
// start, silence after. A non-looping capture ends by itself when the clip is
// full (IsRecording turns false). Read the samples with clip->data() once the
// capture has ended; the clip is one channel.
//
// The driver behind it is the SDL capture device in the window, or a fake
// (--mic sine:HZ | silence | none); Devices installs the one the options ask for.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vp {

// The capture frequency for a wish and a device's range. A range of 0 and 0
// (or any bound at 0) leaves that side open; an inverted range is read as
// its two ends in order.
int FitFrequency(int wanted, int minFreq, int maxFreq);

// One capture device as a driver sees it. Samples are pulled by the
// Microphone on the main thread.
class MicDriver {
public:
    virtual ~MicDriver() = default;
    virtual const char* name() const = 0;
    // Device names, the default first. Empty when there is no microphone.
    virtual std::vector<std::string> Devices() = 0;
    // The range the device reports; 0 and 0 means any frequency is accepted.
    virtual void Caps(const std::string& device, int& minFreq, int& maxFreq) = 0;
    // Starts capturing mono at `frequency` Hz; `actualFrequency` is what the
    // device delivers. False with a log line when the device cannot start.
    virtual bool Open(const std::string& device, int frequency, int& actualFrequency) = 0;
    virtual void Close() = 0;
    // Moves up to `maxFrames` captured samples into `out`; returns how many.
    virtual size_t Read(float* out, size_t maxFrames) = 0;
    // App time went by; fakes produce that many samples, real devices ignore it.
    virtual void Advance(double seconds) {}
};

class Microphone {
public:
    // Takes over `driver` (null: no microphone at all). Ends any capture.
    static void SetDriver(std::unique_ptr<MicDriver> driver);
    static MicDriver* driver();

    static std::vector<std::string> devices();
    // Fills the range of `device` ("" = default); 0 and 0 when there is none.
    static void GetDeviceCaps(const std::string& device, int& minFreq, int& maxFreq);
    // A new capture clip, or null (with a log line) when there is no such
    // device or it cannot start. A capture already running on the device is
    // ended first.
    static AudioClipPtr Start(const std::string& device, bool loop, int lengthSec, int frequency);
    static void End(const std::string& device);
    static bool IsRecording(const std::string& device);
    // Frames written into the clip so far (wraps for a looping capture).
    static int GetPosition(const std::string& device);

    // The frame loop: moves the device's samples into the clip.
    static void Step(double seconds);
};

// The fake device of headless runs. `spec`: "sine:HZ", "silence" or "none".
// Null (and `error` set) for a spec that is none of these; "none" gives a
// driver that lists no device. The range comes from the setting
// "fake_mic_range" ("MIN-MAX", default 0-0: any frequency).
std::unique_ptr<MicDriver> MakeFakeMic(const std::string& spec, std::string* error = nullptr);

}  // namespace vp
