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

void FrameWarmer::Warm(Texture& tex) {
    if (!target_.NeedsPrepare(tex) || !HasTime()) return;
    target_.Prepare(tex);
    worked_ = true;
}

void FrameWarmer::DrawText(const TextStyle& style, std::string_view text, float, float, Color color) {
    if (!target_.NeedsPrepareText(style, text, color) || !HasTime()) return;
    target_.PrepareText(style, text, color);
    worked_ = true;
}

}  // namespace vp
