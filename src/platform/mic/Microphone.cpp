// The capture clip logic shared by every microphone driver: one capture at a
// time, samples moved from the device into the clip on the main thread.
#include "platform/mic/Microphone.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace vp {

int FitFrequency(int wanted, int minFreq, int maxFreq) {
    // Swapped only when both bounds are set, since 0 means open and is not a low end. A wish of
    // 44100 with the bounds 16000 and 8000 becomes the range 8000 to 16000 and gives 16000.
    if (minFreq > 0 && maxFreq > 0 && minFreq > maxFreq) std::swap(minFreq, maxFreq);
    if (minFreq > 0 && wanted < minFreq) return minFreq;
    if (maxFreq > 0 && wanted > maxFreq) return maxFreq;
    return wanted;
}

namespace {

// The one capture of the program. The clip and position outlive the recording, so GetPosition can
// still answer after End; the next successful Start or SetDriver replaces them.
struct Capture {
    std::unique_ptr<MicDriver> driver;
    std::shared_ptr<AudioClip> clip;
    std::string device;  // the resolved name
    bool recording = false;
    bool loop = false;
    size_t position = 0;
    std::vector<float> scratch;
};

Capture& Cap() {
    static Capture c;
    return c;
}

// "" is the default device; anything else must be listed.
bool Resolve(const std::string& device, std::string& out) {
    auto& c = Cap();
    if (!c.driver) return false;
    // The per-frame questions about the running capture need no device list.
    if (c.recording && (device.empty() || device == c.device)) {
        out = c.device;
        return true;
    }
    auto list = c.driver->Devices();
    if (list.empty()) return false;
    if (device.empty()) {
        out = list.front();
        return true;
    }
    if (std::find(list.begin(), list.end(), device) == list.end()) return false;
    out = device;
    return true;
}

// Pulls blocks from the driver until it has nothing more. It does nothing unless a capture is
// running, so Step may call it each frame.
void Drain() {
    auto& c = Cap();
    if (!c.recording || !c.clip) return;
    size_t total = c.clip->samples();
    for (;;) {
        c.scratch.resize(4096);
        size_t n = c.driver->Read(c.scratch.data(), c.scratch.size());
        if (n == 0) break;
        size_t done = 0;
        while (done < n && c.recording) {
            // One block may need several writes. With 100 frames left in a looping clip, a block
            // of 4096 fills those 100, the position returns to 0 and the remaining 3996 go in from
            // the start.
            size_t w = c.clip->SetData(c.scratch.data() + done, n - done, c.position);
            done += w;
            c.position += w;
            if (c.position >= total) {
                if (c.loop) {
                    c.position = 0;
                } else {
                    // A full buffer ends the capture, as a device would.
                    c.recording = false;
                    c.driver->Close();
                }
            }
        }
        // The rest of the block is dropped once the clip is full, and the driver, now closed, must
        // not be read again.
        if (!c.recording) break;
    }
}

}  // namespace

// The old driver is closed before it is replaced, without a last drain. A caller that still holds
// the clip keeps what was written so far.
void Microphone::SetDriver(std::unique_ptr<MicDriver> driver) {
    auto& c = Cap();
    if (c.recording && c.driver) c.driver->Close();
    c.recording = false;
    c.clip.reset();
    c.position = 0;
    c.driver = std::move(driver);
}

MicDriver* Microphone::driver() { return Cap().driver.get(); }

std::vector<std::string> Microphone::devices() {
    auto& c = Cap();
    return c.driver ? c.driver->Devices() : std::vector<std::string>{};
}

void Microphone::GetDeviceCaps(const std::string& device, int& minFreq, int& maxFreq) {
    minFreq = maxFreq = 0;
    std::string name;
    if (Resolve(device, name)) Cap().driver->Caps(name, minFreq, maxFreq);
}

AudioClipPtr Microphone::Start(const std::string& device, bool loop, int lengthSec, int frequency) {
    auto& c = Cap();
    std::string name;
    if (!Resolve(device, name)) {
        Log::Warning("Microphone: no device " + (device.empty() ? std::string("(default)") : device));
        return nullptr;
    }
    if (lengthSec <= 0 || frequency <= 0) {
        Log::Warning("Microphone: a capture needs a length and a frequency");
        return nullptr;
    }
    // Ends a running capture on whichever device it uses, because clip and position are shared.
    // Coming after the checks above, a refused request leaves that capture running.
    if (c.recording) End(c.device);
    int actual = frequency;
    // The driver may change the rate, so the clip is sized from `actual`: 30 s asked at 44100 but
    // delivered at 16000 gives 480000 samples.
    if (!c.driver->Open(name, frequency, actual) || actual <= 0) return nullptr;
    c.clip = std::make_shared<AudioClip>("Microphone", actual, 1,
                                         std::vector<float>(size_t(lengthSec) * size_t(actual), 0.f));
    c.device = name;
    c.loop = loop;
    c.position = 0;
    c.recording = true;
    return c.clip;
}

void Microphone::End(const std::string& device) {
    auto& c = Cap();
    std::string name;
    if (!c.recording || !Resolve(device, name) || name != c.device) return;
    Drain();  // keep what arrived since the last frame
    // Drain may have filled the clip and closed the driver already; this test avoids a second
    // Close.
    if (c.recording) c.driver->Close();
    c.recording = false;
}

bool Microphone::IsRecording(const std::string& device) {
    auto& c = Cap();
    std::string name;
    return c.recording && Resolve(device, name) && name == c.device;
}

int Microphone::GetPosition(const std::string& device) {
    auto& c = Cap();
    std::string name;
    // Tests the clip and not the recording flag. A capture that ended full reports the clip's
    // length here.
    if (!c.clip || !Resolve(device, name) || name != c.device) return 0;
    return int(c.position);
}

void Microphone::Step(double seconds) {
    auto& c = Cap();
    if (!c.driver) return;
    // Time advances before the drain, so samples a fake driver makes for this frame reach the clip
    // in the same frame.
    c.driver->Advance(seconds);
    Drain();
}

}  // namespace vp
