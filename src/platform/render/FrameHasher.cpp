/*
 * Folds the calls of a frame, in order, into one running 64-bit number that is read through hash()
 * once the frame has been played. Begin restarts the number and the other drawing calls add to it.
 * Pictures count by their address, so numbers can only be compared within one run of the program.
 */
#include "platform/render/FrameHasher.h"

namespace vp {
namespace {
constexpr uint64_t kOffset = 14695981039346656037ull;
constexpr uint64_t kPrime = 1099511628211ull;
// Mixed in ahead of the arguments, so that calls with equal arguments differ: PushClip and
// FillRect both start with a rectangle.
enum Op : uint64_t { kBegin = 1, kTex, kFill, kRect, kText, kPush, kPop };
}  // namespace

// FNV-1a: xor a byte, then multiply, wrapping at 64 bits, which makes the order of the bytes
// count.
void FrameHasher::Mix(const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * kPrime;
}

void FrameHasher::Mix(const Rect& r) {
    Mix(r.center.x);
    Mix(r.center.y);
    Mix(r.size.x);
    Mix(r.size.y);
}

void FrameHasher::Mix(Color c) {
    Mix(c.r);
    Mix(c.g);
    Mix(c.b);
    Mix(c.a);
}

void FrameHasher::Mix(const Texture& t) {
    // The object and its pixel version: new pixels (a late load landing, an
    // edited picture) change the frame even at the same place.
    Mix(uint64_t(reinterpret_cast<uintptr_t>(&t)));
    Mix(t.version());
    Mix(uint64_t(t.image().empty()));
}

void FrameHasher::Begin(Color clear) {
    h_ = kOffset;
    Mix(uint64_t(kBegin));
    Mix(clear);
    // Width goes in the upper 32 bits and height in the lower, so 1920x1080 and 1080x1920 give
    // different values.
    Mix(uint64_t(measure_.width()) << 32 | uint64_t(measure_.height()));
}

void FrameHasher::DrawTexture(Texture& tex, const Rect& dst, Color tint, float rot, bool fx, bool fy) {
    Mix(uint64_t(kTex));
    Mix(tex);
    Mix(dst);
    Mix(tint);
    Mix(rot);
    // Two separate bits: flipped in x gives 2, in y 1, both 3.
    Mix(uint64_t(fx) << 1 | uint64_t(fy));
}

void FrameHasher::DrawTextureFill(Texture& tex, const Rect& dst, Color tint, FillMethod m, float amount) {
    Mix(uint64_t(kFill));
    Mix(tex);
    Mix(dst);
    Mix(tint);
    Mix(uint64_t(m));
    Mix(amount);
}

void FrameHasher::FillRect(const Rect& dst, Color color, float radius) {
    Mix(uint64_t(kRect));
    Mix(dst);
    Mix(color);
    Mix(radius);
}

Vec2 FrameHasher::MeasureText(const TextStyle& style, std::string_view text) {
    return measure_.MeasureText(style, text);
}

void FrameHasher::DrawText(const TextStyle& style, std::string_view text, float left, float centerY, Color color) {
    Mix(uint64_t(kText));
    Mix(style.size);
    Mix(uint64_t(style.bold));
    Mix(text.data(), text.size());
    Mix(left);
    Mix(centerY);
    Mix(color);
}

void FrameHasher::PushClip(const Rect& r) {
    Mix(uint64_t(kPush));
    Mix(r);
}

void FrameHasher::PopClip() { Mix(uint64_t(kPop)); }

}  // namespace vp
