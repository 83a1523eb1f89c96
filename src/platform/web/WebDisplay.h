#pragma once
// The page's display: SDL's browser video and audio, with what a page does
// differently from a window. The page drives the frames (one call a display
// frame), so nothing here may wait: waits and sleeps return at once. Text
// input goes through a focused hidden input, which raises a phone's keyboard.
#include <functional>
#include <memory>

#include "platform/sdl/SdlDisplay.h"

namespace vp {

class WebDisplay : public SdlDisplay {
public:
    static std::unique_ptr<WebDisplay> Create(int width, int height, const char* title);
    ~WebDisplay() override;

    const char* name() const override { return "web"; }
    bool WaitEvents(double seconds) override { return false; }
    void Sleep(double seconds) override {}
    void ShowTextInput(bool on) override;
    void PollEvents(bool& quit) override;
    void Present() override;
    void OpenUrl(const std::string& url) override;
    bool drivenByPage() const override { return true; }
    void RunFrames(std::function<bool()> frame) override;

private:
    WebDisplay();
    void FitCanvas();
    bool presented_ = false;
};

}  // namespace vp
