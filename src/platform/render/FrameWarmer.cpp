/*
 * Asks the target which pictures and texts of a frame still need preparing, and prepares them
 * until the deadline passes. Once incomplete_ is set it stays set, and no further work is started.
 */
#include "platform/render/FrameWarmer.h"

namespace vp {

FrameWarmer::FrameWarmer(Renderer& target, double budgetSeconds)
    : target_(target),
      deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds))) {}

bool FrameWarmer::HasTime() {
    if (!incomplete_ && Clock::now() < deadline_) return true;
    // Callers ask only when work is waiting, so a late clock alone does not mark the frame
    // incomplete.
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

bool FrameWarmer::Hidden(const Rect& dst) const {
    // Centred on the origin: x runs from -960 to 960, so a 100 wide picture at x 1100 is hidden.
    const Rect canvas{{0, 0}, {1920, 1080}};
    const Rect shown = (clips_.empty() ? canvas : clips_.back()).Intersect(dst);
    return shown.size.x <= 0 || shown.size.y <= 0;
}

void FrameWarmer::DrawTexture(Texture& tex, const Rect& dst, Color, float rot, bool fx, bool fy) {
    if (rot == 0 && Hidden(dst)) {
        // Reads the clock directly, because HasTime would set incomplete_ and hold the frame back
        // for a picture that is not seen.
        if (!fx && !fy && !incomplete_ && Clock::now() < deadline_ && target_.NeedsPrepare(tex, &dst)) {
            target_.Prepare(tex, &dst);
            worked_ = true;
        }
        return;
    }
    // Turned or flipped pictures are drawn from the whole picture.
    Warm(tex, rot == 0 && !fx && !fy ? &dst : nullptr);
}

void FrameWarmer::DrawText(const TextStyle& style, std::string_view text, float, float, Color color) {
    if (!target_.NeedsPrepareText(style, text, color) || !HasTime()) return;
    target_.PrepareText(style, text, color);
    worked_ = true;
}

}  // namespace vp
