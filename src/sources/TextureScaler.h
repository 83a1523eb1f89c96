#pragma once
// Scales a picture to fit a box with its aspect ratio kept (the saved
// thumbnail). Pictures smaller than the box are enlarged.
#include "platform/image/Image.h"
#include "platform/render/Texture.h"

enum class FilterMode { Point, Bilinear, Trilinear };

class TextureScaler {
public:
    // A new picture that fits `width` x `height`, or null for an empty source.
    static vp::TexturePtr ScaleTexture(const vp::Texture& src, float width, float height, FilterMode mode);
    // The same on bare pixels (safe on a worker thread).
    static vp::Image ScaleImage(const vp::Image& src, float width, float height, FilterMode mode);
    // The whole-pixel size a w x h picture gets in the box.
    struct Size {
        int width, height;
    };
    static Size FitSize(int w, int h, float width, float height);
};
