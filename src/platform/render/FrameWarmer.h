#pragma once
// A renderer that draws nothing: it walks a frame ahead of drawing it and
// does the work its first draw would do (GPU uploads of new pictures, new
// runs of text) within a time budget. When the budget runs out first, the
// frame loop keeps the last frame on screen one more frame and goes on
// warming, instead of showing one long frame.
#include <chrono>
#include <vector>

#include "platform/render/Renderer.h"

namespace vp {

class FrameWarmer : public Renderer {
public:
    FrameWarmer(Renderer& target, double budgetSeconds);

    // True when some work was left for a later frame.
    bool incomplete() const { return incomplete_; }
    // True when anything was prepared.
    bool worked() const { return worked_; }

    void Begin(Color) override {}
    void End() override {}
    void DrawTexture(Texture& tex, const Rect& dst, Color, float rot, bool fx, bool fy) override;
    void DrawTextureFill(Texture& tex, const Rect&, Color, FillMethod, float) override { Warm(tex, nullptr); }
    void FillRect(const Rect&, Color, float) override {}
    Vec2 MeasureText(const TextStyle& style, std::string_view text) override {
        return target_.MeasureText(style, text);
    }
    const Renderer& Measurer() const override { return target_.Measurer(); }
    void DrawText(const TextStyle& style, std::string_view text, float, float, Color color) override;
    void PushClip(const Rect& r) override { clips_.push_back(clips_.empty() ? r : clips_.back().Intersect(r)); }
    void PopClip() override {
        if (!clips_.empty()) clips_.pop_back();
    }
    Image ReadPixels() override { return {}; }
    int width() const override { return target_.width(); }
    int height() const override { return target_.height(); }

private:
    using Clock = std::chrono::steady_clock;
    bool HasTime();
    void Warm(Texture& tex, const Rect* dst);
    // A picture wholly outside the clip: its work is started if there is
    // time, but the frame does not wait for it.
    bool Hidden(const Rect& dst) const;
    std::vector<Rect> clips_;

    Renderer& target_;
    Clock::time_point deadline_;
    bool incomplete_ = false;
    bool worked_ = false;
};

}  // namespace vp
