#include "platform/ui/ImageView.h"

namespace vp {

void ImageView::SetNativeSize() {
    if (!texture || !gameObject()) return;
    // A picture still loading gets its size when its pixels come.
    nativeSizePending_ = texture->image().empty();
    if (!nativeSizePending_) gameObject()->size = {float(texture->width()), float(texture->height())};
}

void ImageView::Draw(Renderer& r, const Rect& rect, float alpha) {
    Color c = color.WithAlpha(color.a * alpha);
    if (c.a <= 0.001f) return;
    if (!texture) {
        r.FillRect(rect, c, cornerRadius);
        return;
    }
    if (nativeSizePending_ && !texture->image().empty()) {
        // Takes effect from the next frame's layout on.
        SetNativeSize();
        return;
    }
    Rect dst = rect;
    if (preserveAspect && texture->width() > 0 && texture->height() > 0) {
        float k = std::min(rect.size.x / float(texture->width()), rect.size.y / float(texture->height()));
        dst.size = {float(texture->width()) * k, float(texture->height()) * k};
    }
    if (fillMethod != FillMethod::None && fillAmount < 0.999f) {
        if (fillAmount <= 0.001f) return;
        r.DrawTextureFill(*texture, dst, c, fillMethod, fillAmount);
        return;
    }
    // A negative scale mirrors the picture (the camera preview relies on it).
    const Vec2 ws = gameObject()->WorldScale();
    r.DrawTexture(*texture, dst, c, gameObject()->rotation, flipX != (ws.x < 0), flipY != (ws.y < 0));
}

}  // namespace vp
