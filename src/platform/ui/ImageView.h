#pragma once
// A picture (or a plain rounded rectangle when it has none), with a tint, a
// fill amount for progress rings and bars, and optional aspect keeping.
#include "platform/engine/Graphic.h"

namespace vp {

class ImageView : public Graphic, public Fillable {
public:
    ImageView() = default;
    explicit ImageView(TexturePtr tex) : texture(std::move(tex)) {}

    TexturePtr texture;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    bool preserveAspect = false;
    bool flipX = false, flipY = false;
    float cornerRadius = 0;  // for plain rectangles

    // Sets the object's size to the picture's pixel size.
    void SetNativeSize();
    void Draw(Renderer& r, const Rect& rect, float alpha) override;
    void SetFill(float amount) override { fillAmount = amount; }

private:
    bool nativeSizePending_ = false;
};

}  // namespace vp
