#pragma once
// A frame's draw calls, recorded once and played into other renderers: the
// frame loop walks the object tree (layout, text, every component's drawing)
// a single time and hands the same calls to the hasher, the warmer and the
// display. Pictures are held by reference: a list is played back within the
// frame that recorded it, before anything can be destroyed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace vp {

class DrawList : public Renderer {
public:
    // Text is measured by `measure`, as drawing it there would.
    explicit DrawList(Renderer& measure) : measure_(measure) {}

    void Clear();
    void Replay(Renderer& to) const;
    size_t size() const { return cmds_.size(); }

    void Begin(Color clear) override;
    void End() override;
    void DrawTexture(Texture& tex, const Rect& dst, Color tint, float rotationDeg, bool flipX, bool flipY) override;
    void DrawTextureFill(Texture& tex, const Rect& dst, Color tint, FillMethod method, float amount) override;
    void FillRect(const Rect& dst, Color color, float cornerRadius) override;
    Vec2 MeasureText(const TextStyle& style, std::string_view text) override { return measure_.MeasureText(style, text); }
    const Renderer& Measurer() const override { return measure_.Measurer(); }
    void DrawText(const TextStyle& style, std::string_view text, float left, float centerY, Color color) override;
    void PushClip(const Rect& r) override;
    void PopClip() override;
    Image ReadPixels() override { return {}; }
    int width() const override { return measure_.width(); }
    int height() const override { return measure_.height(); }

private:
    enum class Op : uint8_t { Begin, End, Texture, TextureFill, Fill, Text, PushClip, PopClip };
    struct Cmd {
        explicit Cmd(Op o) : op(o) {}
        Op op;
        bool flipX = false, flipY = false;
        FillMethod method = FillMethod::None;
        Texture* tex = nullptr;
        Rect rect;
        Color color;
        float value = 0;  // rotation, fill amount or corner radius
        TextStyle style;
        float left = 0, centerY = 0;
        size_t textAt = 0, textSize = 0;  // in text_
    };
    Renderer& measure_;
    std::vector<Cmd> cmds_;
    std::string text_;
};

}  // namespace vp
