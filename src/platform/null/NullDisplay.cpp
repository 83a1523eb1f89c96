/*
 * Lets the program's logic run without a window or sound card: the constructor opens a null audio
 * device on the shared mixer, AdvanceAudio pulls sound through it, and the destructor closes it.
 */
#include "platform/null/NullDisplay.h"

#include <chrono>

#include "platform/audio/AudioMixer.h"
#include "platform/null/NullAudioDevice.h"

namespace vp {

// Counts bytes, not characters, and ignores line breaks: 10 bytes at size 20 measure 100 by 20.
Vec2 NullRenderer::MeasureText(const TextStyle& style, std::string_view text) {
    // Half the size per byte: layouts that wrap or fit text get a stable answer.
    return {style.size * 0.5f * float(text.size()), style.size};
}

Image NullRenderer::ReadPixels() {
    Image img;
    img.width = width_;
    img.height = height_;
    img.rgba.assign(size_t(width_) * size_t(height_) * 4, 0);
    return img;
}

NullDisplay::NullDisplay(int width, int height) : renderer_(width, height), audio_(std::make_unique<NullAudioDevice>()) {
    audio_->Open(AudioMixer::kFrequency, AudioMixer::kChannels, AudioMixer::Instance());
}

NullDisplay::~NullDisplay() { audio_->Close(); }

double NullDisplay::Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void NullDisplay::AdvanceAudio(float seconds) { audio_->Advance(seconds); }

}  // namespace vp
