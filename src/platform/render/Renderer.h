#pragma once
// What the scene drawing needs from a display. All coordinates are canvas
// units (1920 x 1080, origin at the centre, y up); the renderer maps them to
// the letterboxed viewport.
#include <string>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/image/Image.h"
#include "platform/render/Texture.h"

namespace vp {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct TextStyle {
    float size = 48;  // canvas units
    bool bold = false;
    // Above 0: the glyphs grown by this many canvas units on every side (an
    // outline drawn under the plain text, which lands centred on it).
    float outline = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Begin(Color clear) = 0;
    virtual void End() = 0;
    virtual void DrawTexture(Texture& tex, const Rect& dst, Color tint, float rotationDeg,
                             bool flipX, bool flipY) = 0;
    // Partial draw for fill amounts: Horizontal/Vertical crop from the left or
    // bottom, Radial360 sweeps clockwise from the top.
    virtual void DrawTextureFill(Texture& tex, const Rect& dst, Color tint, FillMethod method,
                                 float amount) = 0;
    virtual void FillRect(const Rect& dst, Color color, float cornerRadius) = 0;
    // Size of one line of text, in canvas units.
    virtual Vec2 MeasureText(const TextStyle& style, std::string_view text) = 0;
    // The renderer whose MeasureText answers (a wrapper names the one it
    // asks), so a text laid out once is laid out again only for another.
    virtual const Renderer& Measurer() const { return *this; }
    // One line, its left edge at `left` and its vertical centre at `centerY`.
    virtual void DrawText(const TextStyle& style, std::string_view text, float left, float centerY,
                          Color color) = 0;
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
    virtual Image ReadPixels() = 0;
    // Work a first draw would do, done ahead of it: moving a picture to where
    // drawing wants it (a GPU upload, or a copy at the drawn size `dst` for a
    // renderer that scales slowly), rendering a run of text. Needs* says
    // whether there is such work; renderers that have none answer false.
    // Without `dst` only the size-independent work is meant.
    virtual bool NeedsPrepare(const Texture& tex, const Rect* dst = nullptr) const { return false; }
    virtual void Prepare(Texture& tex, const Rect* dst = nullptr) {}
    virtual bool NeedsPrepareText(const TextStyle& style, std::string_view text, Color color) const {
        return false;
    }
    virtual void PrepareText(const TextStyle& style, std::string_view text, Color color) {}
    // True when the frame just drawn showed a picture stretched from a copy
    // of another size (an animation in progress); the frame loop draws the
    // next frame too, so that the still picture ends drawn at its own size.
    virtual bool DrewStandIns() const { return false; }
    // Viewport size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

}  // namespace vp
