/*
 * Stacks a drawing target that needs no window: a pixel buffer, an SDL surface over it, a software
 * renderer on that surface, and an SdlRenderer around that. Each layer points into the one below,
 * so they are torn down from the top. Sound moves on only through AdvanceAudio.
 */
#include "platform/sdl/OffscreenDisplay.h"

#include <SDL.h>

#include <chrono>

#include "platform/audio/AudioMixer.h"
#include "platform/image/Image.h"
#include "platform/null/NullAudioDevice.h"
#include "platform/log/Log.h"
#include "platform/sdl/SdlRenderer.h"

namespace vp {

OffscreenDisplay::OffscreenDisplay(int width, int height) {
    // The frame's pixels are ours (see SizePixels), the surface only wraps them.
    SizePixels(pixels_, size_t(width) * size_t(height) * 4);
    // The surface keeps this raw pointer, so pixels_ must not be resized while it lives.
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) Log::Error(std::string("Cannot create the offscreen surface: ") + SDL_GetError());
    sdlRenderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
    renderer_->SetOutputSize(width, height);
    renderer_->SetSoftwareSurface(surface_);
    audio_ = std::make_unique<NullAudioDevice>();
    audio_->Open(AudioMixer::kFrequency, AudioMixer::kChannels, AudioMixer::Instance());
}

OffscreenDisplay::~OffscreenDisplay() {
    audio_->Close();
    // The wrapper goes before the SDL renderer it was given; pixels_, a member, outlives this
    // body.
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Renderer& OffscreenDisplay::renderer() { return *renderer_; }

double OffscreenDisplay::Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void OffscreenDisplay::AdvanceAudio(float seconds) { audio_->Advance(seconds); }

}  // namespace vp
