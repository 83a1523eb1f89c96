#pragma once
// The null display, for logic-only runs: no window, no SDL, no pixels. Its
// renderer draws nothing (text is measured by a fixed advance per character,
// a read-back is a blank picture of the screen's size), time advances in
// fixed 1/60 s steps, and audio is pulled with the frames into the null
// device, so clips still end on time.
#include <memory>

#include "platform/engine/Display.h"

namespace vp {

class NullAudioDevice;

class NullRenderer final : public Renderer {
public:
    NullRenderer(int width, int height) : width_(width), height_(height) {}
    void Begin(Color) override {}
    void End() override {}
    void DrawTexture(Texture&, const Rect&, Color, float, bool, bool) override {}
    void DrawTextureFill(Texture&, const Rect&, Color, FillMethod, float) override {}
    void FillRect(const Rect&, Color, float) override {}
    Vec2 MeasureText(const TextStyle& style, std::string_view text) override;
    void DrawText(const TextStyle&, std::string_view, float, float, Color) override {}
    void PushClip(const Rect&) override {}
    void PopClip() override {}
    Image ReadPixels() override;
    int width() const override { return width_; }
    int height() const override { return height_; }

private:
    int width_, height_;
};

class NullDisplay final : public Display {
public:
    NullDisplay(int width, int height);
    ~NullDisplay() override;

    const char* name() const override { return "null"; }
    Renderer& renderer() override { return renderer_; }
    void PollEvents(bool& quit) override {}
    void Present() override {}
    bool fixedStep() const override { return true; }
    double Seconds() override;
    void AdvanceAudio(float seconds) override;
    NullAudioDevice& audio() { return *audio_; }

private:
    NullRenderer renderer_;
    std::unique_ptr<NullAudioDevice> audio_;
};

}  // namespace vp
