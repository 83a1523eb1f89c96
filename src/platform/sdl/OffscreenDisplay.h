#pragma once
// The offscreen display: no window and no video driver. Frames are drawn by
// SDL's software renderer into an offscreen surface (only when someone asks
// for a picture), time advances in fixed 1/60 s steps, and audio goes to the
// null device, pulled with the frames. Links are logged, not opened.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Display.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace vp {

class SdlRenderer;
class NullAudioDevice;

class OffscreenDisplay : public Display {
public:
    OffscreenDisplay(int width, int height);
    ~OffscreenDisplay() override;

    const char* name() const override { return "headless"; }
    Renderer& renderer() override;
    void PollEvents(bool& quit) override {}
    void Present() override {}
    bool fixedStep() const override { return true; }
    double Seconds() override;
    void AdvanceAudio(float seconds) override;
    NullAudioDevice& audio() { return *audio_; }

private:
    std::vector<uint8_t> pixels_;  // the surface's, in huge pages where there are
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<NullAudioDevice> audio_;
};

}  // namespace vp
