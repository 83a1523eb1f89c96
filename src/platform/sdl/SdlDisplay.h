#pragma once
// The window display: an SDL window with an accelerated renderer (software
// when no GPU driver is there), mouse and touch events, text input, the SDL
// audio device and links opened with the desktop's URL handler.
#include <memory>

#include "platform/engine/Display.h"

struct SDL_Window;
struct SDL_Renderer;

namespace vp {

class SdlRenderer;
class SdlAudioDevice;

class SdlDisplay : public Display {
public:
    // False (with a log line) when no display can be opened.
    static std::unique_ptr<SdlDisplay> Create(int width, int height, const char* title);
    // The smallest the window can be made: below it buttons crowd and text
    // can no longer be read.
    static constexpr int kMinWidth = 640, kMinHeight = 360;
    void MinimumSize(int& w, int& h) const;
    // True once the window carries the app's icon (the built-in mascot, at
    // kIconSize pixels at most).
    bool HasIcon() const { return hasIcon_; }
    static constexpr int kIconSize = 128;
    ~SdlDisplay() override;

    const char* name() const override { return "sdl"; }
    Renderer& renderer() override;
    void PollEvents(bool& quit) override;
    void SetFullscreen(bool on) override;
    void Present() override;
    bool fixedStep() const override { return false; }
    double Seconds() override;
    bool WaitEvents(double seconds) override;
    void Sleep(double seconds) override;
    double RefreshPeriod() override;
    bool TakeExposed() override;
    void OpenUrl(const std::string& url) override;
    void ShowTextInput(bool on) override;
    // Only moves sound on when the hardware device fell back to the silent one.
    void AdvanceAudio(float seconds) override;

protected:
    SdlDisplay() = default;
    // The window, its renderer and the audio device into `b`. Not
    // `resizable`: the owner sizes the window itself (SetWindowSize).
    static bool Open(SdlDisplay& b, int width, int height, const char* title, bool resizable = true);
    // Makes the window (and so the renderer's output) `width` x `height`.
    void SetWindowSize(int width, int height);
    void WindowSize(int& width, int& height) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudioDevice> audio_;
    bool exposed_ = true;
    bool hasIcon_ = false;
};

}  // namespace vp
