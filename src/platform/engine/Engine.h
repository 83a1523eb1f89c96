#pragma once
// The frame loop: input, time, behaviour, animation and layout, drawing.
// The same loop runs on the window display and the offscreen one.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Display.h"

namespace vp {

class Engine {
public:
    static Engine& Get();

    void SetDisplay(std::unique_ptr<Display> display);
    Display* display() const { return display_.get(); }
    bool hasDisplay() const { return display_ != nullptr; }
    // Called each step once the clock has advanced, before input: the
    // start-up wires what advances with the frames (the devices), so the
    // engine itself knows no device and no display kind.
    void SetStepHook(std::function<void(float dt)> hook) { stepHook_ = std::move(hook); }

    // Advances the app by one frame of `dt` seconds (input, behaviour, animation).
    void Step(float dt);
    // Draws the current frame into the display's renderer.
    void Render();
    // Draws and reads the frame back.
    Image Capture();
    // Runs until quit: wall-clock frames on a window, fixed ones headless.
    void Run();
    void Quit() { quit_ = true; }
    bool quitting() const { return quit_; }
    // The user closed the window: quits, unless the close handler answers
    // true (it took the request, e.g. the kiosk setting asks the gate).
    void RequestClose();
    void SetCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

    static constexpr float kFixedStep = 1.f / 60.f;

private:
    std::unique_ptr<Display> display_;
    std::function<void(float)> stepHook_;
    bool quit_ = false;
    bool hooked_ = false;
    std::function<bool()> closeHandler_;
};

// System services that app code reaches (links, quitting).
class Application {
public:
    static void OpenURL(const std::string& url);
    static void Quit();
};

}  // namespace vp
