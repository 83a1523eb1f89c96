#pragma once
// A renderer that draws nothing and sums up every call it receives (pictures
// with their versions, places, tints, fills, texts, clips) into one number.
// Two frames with the same number look the same, so the frame loop can skip
// drawing and presenting a frame that would not change the screen. Text is
// measured by the real renderer, so wrapping matches the drawn frame.
#include <cstdint>

#include "platform/render/Renderer.h"

namespace vp {

class FrameHasher : public Renderer {
public:
    explicit FrameHasher(Renderer& measure) : measure_(measure) {}

    uint64_t hash() const { return h_; }

    void Begin(Color clear) override;
    void End() override {}
    void DrawTexture(Texture& tex, const Rect& dst, Color tint, float rotationDeg, bool flipX,
                     bool flipY) override;
    void DrawTextureFill(Texture& tex, const Rect& dst, Color tint, FillMethod method,
                         float amount) override;
    void FillRect(const Rect& dst, Color color, float cornerRadius) override;
    Vec2 MeasureText(const TextStyle& style, std::string_view text) override;
    const Renderer& Measurer() const override { return measure_.Measurer(); }
    void DrawText(const TextStyle& style, std::string_view text, float left, float centerY,
                  Color color) override;
    void PushClip(const Rect& r) override;
    void PopClip() override;
    Image ReadPixels() override { return {}; }
    int width() const override { return measure_.width(); }
    int height() const override { return measure_.height(); }

private:
    void Mix(const void* data, size_t size);
    void Mix(uint64_t v) { Mix(&v, sizeof v); }
    void Mix(float v) { Mix(&v, sizeof v); }
    void Mix(const Rect& r);
    void Mix(Color c);
    void Mix(const Texture& t);

    Renderer& measure_;
    uint64_t h_ = 0;
};

}  // namespace vp
