#pragma once
// A picture the renderer can draw: CPU pixels (kept for pixel access) and a
// GPU copy that the renderer creates on first use and refreshes after Apply().
// The pixels can be lent to a worker without copying them: lent pixels are
// never written again, so a change after lending writes to a fresh copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/image/Image.h"

namespace vp {

// A rectangle of a picture's copy, in its pixels, that is wholly
// transparent (a frame's window: drawing may skip it) or wholly opaque
// (copied without blending); empty when the copy has no such big one.
struct InnerRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool opaque = false;
    bool empty() const { return w <= 0 || h <= 0; }
};

class Texture {
public:
    explicit Texture(Image image, std::string name = {});
    static std::shared_ptr<Texture> FromImage(Image image, std::string name = {});

    int width() const { return image_->width; }
    int height() const { return image_->height; }
    const std::string& name() const { return name_; }
    const Image& image() const { return *image_; }
    // To change in place (call Apply() after); copies them first when they
    // have been lent.
    Image& pixels();
    // Replaces them (call Apply() after), lent or not.
    void SetPixels(Image image);
    // The current pixels for a worker to read while the main thread goes on:
    // from now on they do not change (the main thread only).
    std::shared_ptr<const Image> LendPixels();
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }
    // Unique for the run, unlike the address, which a later picture may reuse.
    uint64_t id() const { return id_; }
    // Learns whether every pixel is opaque (for a loader thread, so that the
    // renderer need not scan the picture on the main thread).
    void ScanOpacity();
    // True when the current pixels were scanned; `opaque` then holds.
    bool OpacityKnown(bool& opaque) const;

    // Renderer-owned GPU copy.
    std::shared_ptr<void> gpu;
    uint64_t gpuVersion = 0;
    bool gpuOpaque = false;  // every pixel of the uploaded image has full alpha
    // Of the picture's own pixels (so of its GPU copy too), for renderers
    // that blend in software; found again once the pixels change.
    InnerRect ownInner;
    uint64_t ownInnerVersion = 0;
    // A copy pre-scaled to one drawn size, for renderers that scale slowly.
    std::shared_ptr<void> scaled;
    int scaledW = 0, scaledH = 0;
    int scaledFlip = 0;  // the renderer's mirror flags baked into that copy
    uint64_t scaledVersion = 0;
    InnerRect scaledInner;
    // Where such a renderer last drew it: the size, the frame (counted from
    // 1) it was last drawn in and the one that size was first drawn in. A
    // picture whose size changed a few frames ago is moving (an animation):
    // it is drawn stretched from the copy it has rather than waiting for a
    // copy per size.
    int drawnW = 0, drawnH = 0;
    uint64_t drawnFrame = 0, drawnSizeFrame = 0;
    bool drawnMoving = false;

private:
    std::shared_ptr<Image> image_;
    bool lent_ = false;
    std::string name_;
    uint64_t version_ = 1;
    uint64_t id_;
    uint64_t scannedVersion_ = 0;
    bool opaque_ = false;
};
using TexturePtr = std::shared_ptr<Texture>;

// A built-in picture by resource path without extension ("ui/btn_play",
// "Photos/Def_Cat_Family"), from the TextureCache when it is there (kept
// within its budget after the last user lets go). Null and an error line
// naming the path when it is missing or undecodable.
TexturePtr LoadBuiltinTexture(const std::string& path);
// Same, without logging (for callers that log their own line).
TexturePtr TryLoadBuiltinTexture(const std::string& path, std::string* error = nullptr);
// Told the path of every built-in picture asked for (from the main thread),
// so that a screen's pictures can be learnt while it is built.
void SetBuiltinTextureObserver(std::function<void(const std::string&)> observer);

}  // namespace vp
