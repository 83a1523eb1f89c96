#include "platform/render/FrameWarmer.h"

namespace vp {

FrameWarmer::FrameWarmer(Renderer& target, double budgetSeconds)
    : target_(target),
      deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds))) {}

bool FrameWarmer::HasTime() {
    if (!incomplete_ && Clock::now() < deadline_) return true;
    incomplete_ = true;
    return false;
}

void FrameWarmer::Warm(Texture& tex, const Rect* dst) {
    if (!target_.NeedsPrepare(tex, dst) || !HasTime()) return;
    target_.Prepare(tex, dst);
    worked_ = true;
    // Still on its way (scaled on a worker): the frame waits for it.
    if (target_.NeedsPrepare(tex, dst)) incomplete_ = true;
}

void FrameWarmer::DrawTexture(Texture& tex, const Rect& dst, Color, float rot, bool fx, bool fy) {
    // Turned or flipped pictures are drawn from the whole picture.
    Warm(tex, rot == 0 && !fx && !fy ? &dst : nullptr);
}

void FrameWarmer::DrawText(const TextStyle& style, std::string_view text, float, float, Color color) {
    if (!target_.NeedsPrepareText(style, text, color) || !HasTime()) return;
    target_.PrepareText(style, text, color);
    worked_ = true;
}

}  // namespace vp
