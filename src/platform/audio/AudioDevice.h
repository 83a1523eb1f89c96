#pragma once
// An audio output that pulls samples from an AudioMixer: the SDL audio device
// from its own callback thread, the headless one from the frame loop.
namespace vp {

class AudioMixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts pulling `mixer`. The format must be the mixer's (48000 Hz,
    // 2 channels); anything else is refused. False when no output runs.
    virtual bool Open(int frequency, int channels, AudioMixer& mixer) = 0;
    // Stops pulling; once it returns the mixer is no longer touched.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The frame loop calls this with every frame's dt. Outputs without a
    // clock of their own pull that much audio here, so playback follows app
    // time; outputs with a hardware clock ignore it.
    virtual void Advance(double seconds) {}
    virtual const char* name() const = 0;
};

}  // namespace vp
