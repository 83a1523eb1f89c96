#pragma once
// What the frame loop needs from a platform: a renderer, events, presenting
// a frame, a clock, and the few system services (links, quitting).
#include <functional>
#include <string>

#include "platform/render/Renderer.h"

namespace vp {

class Display {
public:
    virtual ~Display() = default;
    virtual const char* name() const = 0;
    virtual Renderer& renderer() = 0;
    // Pushes input into vp::Input; sets quit when the user closes the app.
    virtual void PollEvents(bool& quit) = 0;
    virtual void Present() = 0;
    // True when frames advance by a fixed step instead of the wall clock.
    virtual bool fixedStep() const = 0;
    virtual double Seconds() = 0;  // monotonic wall clock
    virtual void WaitFrame() {}
    // Blocks until an event is queued or `seconds` have passed (a still
    // screen's sleep); true when an event is waiting. Events stay queued.
    virtual bool WaitEvents(double seconds);
    // Sleeps without waking for events (frame pacing).
    virtual void Sleep(double seconds);
    // The display's frame time: a moving screen presents no faster.
    virtual double RefreshPeriod() { return 1.0 / 60.0; }
    // True once after the window was uncovered or resized: the last
    // presented frame is gone and must be drawn again.
    virtual bool TakeExposed() { return false; }
    // Audio devices that are not clocked by hardware advance with the frames.
    virtual void AdvanceAudio(float seconds) {}
    virtual void OpenUrl(const std::string& url);
    // Text typing on (a text field has the focus) or off; a touch device
    // shows or hides its on-screen keyboard.
    virtual void ShowTextInput(bool on) { textInputShown_ = on; }
    // The window fills the screen (the kiosk setting); nothing headless.
    virtual void SetFullscreen(bool) {}
    bool textInputShown() const { return textInputShown_; }
    // A browser page runs the frames itself: the app hands it one frame's
    // work (false ends the frames) and returns to the page at once, instead
    // of looping and waiting between frames.
    virtual bool drivenByPage() const { return false; }
    virtual void RunFrames(std::function<bool()> frame) {}

protected:
    bool textInputShown_ = false;
};

}  // namespace vp
