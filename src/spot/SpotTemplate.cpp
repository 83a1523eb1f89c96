/*
 * Builds a spot as a tree of pictures with one animator and one HighlightCode on its root. The
 * animation states address the children by name, so a child renamed in MakeHighlight must be
 * renamed in the tracks too. HighlightCode drives the states through the "Play", "Pause" and
 * "Explode" triggers and the "Time" value, and the root's button passes taps and drags to it. The
 * badges start hidden and act only once the spot has been given a recorder.
 */
#include "spot/SpotTemplate.h"
#include "platform/engine/Wiring.h"

#include <cmath>

#include "kit/DestroyBehavior.h"
#include "kit/HighlightDeleter.h"
#include "kit/UiKit.h"
#include "platform/engine/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "spot/HighlightCode.h"

namespace spot {
using namespace vp;

namespace {

// A spot, from its centre: the tap target, the glow, the rings from the
// outside in, the core; the burst of stars and sparkles round it; the
// recorder's badges on its top corners.
constexpr Vec2 kSpotSize{150, 150};
constexpr Vec2 kGlowSize{250, 250};
// The three rings use the same art, so size alone sets them apart: their boxes reach 98, 92 and 85
// units from the centre, leaving the dark and light edges visible outside the golden ring.
constexpr Vec2 kEdgeDarkSize{196, 196};
constexpr Vec2 kEdgeLightSize{184, 184};
constexpr Vec2 kRingSize{170, 170};
constexpr Vec2 kCoreSize{112, 112};
constexpr Vec2 kBurstSize{300, 300};
// Distances at scale 1. The "Explode" state scales the whole burst from 0.3 to 1.8, so the star
// centres fly from 28.5 to 171 units out.
constexpr float kStarRadius = 95, kSparkleRadius = 140;
constexpr Vec2 kStarSize{70, 70};
constexpr Vec2 kSparkleSize{48, 48};
constexpr Vec2 kDeleteBadgePos{62, 62};
constexpr Vec2 kReRecordBadgePos{-62, 62};
constexpr Vec2 kBadgeSize{72, 72};

ImageView* Deco(GameObject* parent, const std::string& name, const std::string& tex, Vec2 pos, Vec2 size) {
    ImageView* img = ui::Picture(parent, name, tex, pos, size);
    // Decorations let the pointer through, so the root's own target decides what counts as a tap.
    img->raycastTarget = false;
    return img;
}

// ---------------------------------------------------------------- highlight

ControllerPtr HighlightController() {
    // Built on the first call and then shared by every spot, so a change made to it at run time
    // would reach them all; each spot has its own Animator.
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        // HighlightCode writes this value each frame of a clip, and the "Play" state reads it for
        // the ring.
        ctl->Param("Time", ParamType::Float);
        // First and last keys are equal, so the pulse repeats without a jump. No transition leads
        // back here: once played, a spot rests in "Pause".
        ctl->AddState("Idle", 1.6f, true)
            .Track(AnimProp::Scale, {{0, 0.9f}, {0.8f, 1.12f}, {1.6f, 0.9f}}, "Glow")
            .Track(AnimProp::Alpha, {{0, 0.7f}, {0.8f, 1}, {1.6f, 0.7f}}, "Glow")
            .Track(AnimProp::Scale, {{0, 1}, {0.8f, 1.1f}, {1.6f, 1}}, "Core")
            .Track(AnimProp::Rotation, {{0, -8}, {0.8f, 8}, {1.6f, -8}}, "Core")
            .Track(AnimProp::Fill, {{0, 1}}, "Ring")
            .Track(AnimProp::Alpha, {{0, 0.45f}, {0.8f, 0.8f}, {1.6f, 0.45f}}, "Ring")
            .Track(AnimProp::Scale, {{0, 1}}, "Ring")
            .Track(AnimProp::Alpha, {{0, 0}}, "Track");
        // Only the ring's fill follows "Time"; the glow and core pulse on the state's own 0.5 s
        // clock. The ring therefore takes as long as the clip, standing half full at "Time" 0.5.
        // The constant rotation straightens the core after the tilt of "Idle".
        ctl->AddState("Play", 0.5f, true)
            .ParamTrack(AnimProp::Fill, "Time", {{0, 0}, {1, 1}}, "Ring")
            .Track(AnimProp::Alpha, {{0, 1}}, "Ring")
            .Track(AnimProp::Scale, {{0, 1.15f}}, "Ring")
            .Track(AnimProp::Alpha, {{0, 0.55f}}, "Track")
            .Track(AnimProp::Scale, {{0, 1.15f}}, "Track")
            .Track(AnimProp::Scale, {{0, 1.25f}, {0.25f, 1.45f}, {0.5f, 1.25f}}, "Glow")
            .Track(AnimProp::Alpha, {{0, 1}}, "Glow")
            .Track(AnimProp::Scale, {{0, 1.2f}, {0.25f, 1.34f}, {0.5f, 1.2f}}, "Core")
            .Track(AnimProp::Rotation, {{0, 0}, {0.5f, 0}}, "Core");
        // Puts back what "Play" changed: the pale track hides, the ring is full again whatever
        // "Time" says, and the scales return to 1.
        ctl->AddState("Pause")
            .Track(AnimProp::Alpha, {{0, 0}}, "Track")
            .Track(AnimProp::Fill, {{0, 1}}, "Ring")
            .Track(AnimProp::Alpha, {{0, 0.9f}}, "Ring")
            .Track(AnimProp::Scale, {{0, 1}}, "Ring")
            .Track(AnimProp::Scale, {{0, 1}}, "Glow")
            .Track(AnimProp::Alpha, {{0, 0.6f}}, "Glow")
            .Track(AnimProp::Scale, {{0, 1}}, "Core")
            .Track(AnimProp::Rotation, {{0, 0}}, "Core");
        // The glow, core and ring vanish one after another within 0.45 s while the burst grows and
        // fades until 0.6 s. As HighlightCode triggers this 0.2 s before the clip ends, it runs on
        // for about 0.4 s after the sound.
        ctl->AddState("Explode", 0.6f)
            .Track(AnimProp::Alpha, {{0, 0}}, "Track")
            .Track(AnimProp::Active, {{0, 1}}, "Burst")
            .Track(AnimProp::Scale, {{0, 0.3f}, {0.6f, 1.8f}}, "Burst", Ease::Out)
            .Track(AnimProp::Alpha, {{0, 1}, {0.35f, 1}, {0.6f, 0}}, "Burst")
            .Track(AnimProp::Scale, {{0, 1.3f}, {0.2f, 1.9f}, {0.45f, 0}}, "Glow")
            .Track(AnimProp::Scale, {{0, 1.3f}, {0.15f, 1.6f}, {0.35f, 0}}, "Core")
            .Track(AnimProp::Scale, {{0, 1.15f}, {0.3f, 1.7f}}, "Ring", Ease::Out)
            .Track(AnimProp::Alpha, {{0, 1}, {0.3f, 0}}, "Ring")
            .Behaviour<DestroyBehavior>();
        // Holds the whole spot transparent after the burst, so none of its parts show again.
        ctl->AddState("Gone").Track(AnimProp::Alpha, {{0, 0}});
        ctl->OnTrigger("Idle", "Play", "Play");
        ctl->OnTrigger("Pause", "Play", "Play");
        ctl->OnTrigger("Play", "Pause", "Pause");
        // "Explode" itself listens to no trigger. The "Pause" that HighlightCode sends at the end
        // of the clip arrives during the burst and so cannot cut it short.
        for (const char* from : {"Idle", "Play", "Pause"}) ctl->OnTrigger(from, "Explode", "Explode");
        ctl->AfterEnd("Explode", "Gone");
        return ctl;
    }();
    return c;
}

// The re-record badge: a press and its release go to the screen that owns
// the spot, which records while the finger stays down.
class ReRecordPress : public Component, public PointerHandler {
public:
    // Must be set before the first press, because both handlers use it without a null check.
    HighlightCode* spot = nullptr;
    bool CheckWiring() override { return CheckWires(*this, "ReRecordPress", {{"spot", spot}}); }
    // A spot's recorder is optional: the player's spots have none.
    void OnPointerDown(const PointerData& p) override {
        if (spot->photoController) spot->photoController->ReRecordDown(*spot, p.pointerId);
    }
    void OnPointerUp(const PointerData& p) override {
        // The release passes on the pointer id but no spot, so the id is what ties it to its
        // press.
        if (spot->photoController) spot->photoController->ReRecordUp(p.pointerId);
    }
};

}  // namespace

GameObject* MakeHighlight(GameObject* parent) {
    GameObject* root = ui::Node(parent, "Highlight", {}, kSpotSize);
    // An invisible disc-sized target: the glow around it must not take taps.
    auto* hit = root->AddComponent<ImageView>();
    hit->color = Color{1, 1, 1, 0};
    Deco(root, "Glow", "ui/highlight_glow", {0, 0}, kGlowSize);
    // An ink ring and a white one round the golden ring: whatever the
    // picture under a spot, light or dark, one of them stands out from it.
    Deco(root, "EdgeDark", "ui/highlight_ring", {0, 0}, kEdgeDarkSize)->color = ui::kInk;
    Deco(root, "EdgeLight", "ui/highlight_ring", {0, 0}, kEdgeLightSize)->color = ui::kWhite;
    // While a clip plays the ring fills round a paler track.
    Deco(root, "Track", "ui/highlight_ring", {0, 0}, kRingSize)->gameObject()->alpha = 0;
    // Same size and place as the track, so the unfilled part of the ring shows the track. The
    // radial fill is what the "Fill" tracks of the animation act on.
    auto* ring = Deco(root, "Ring", "ui/highlight_ring", {0, 0}, kRingSize);
    ring->fillMethod = FillMethod::Radial360;
    ring->color = Color::Hex(0xFFC93C);
    Deco(root, "Core", "ui/highlight_core", {0, 0}, kCoreSize);

    GameObject* burst = ui::Node(root, "Burst", {0, 0}, kBurstSize);
    for (int i = 0; i < 8; ++i) {
        // Eight stars, 45 degrees apart, starting on the right: star 1 sits at about (67, 67).
        float a = float(i) * 3.14159265f / 4.f;
        Deco(burst, "Star" + std::to_string(i), "ui/burst_star", {std::cos(a) * kStarRadius, std::sin(a) * kStarRadius},
             kStarSize);
    }
    for (int i = 0; i < 6; ++i) {
        // Six sparkles, 60 degrees apart and turned by half a step, so the first lies at 30
        // degrees, about (121, 70), between two stars and farther out.
        float a = (float(i) + 0.5f) * 3.14159265f / 3.f;
        Deco(burst, "Sparkle" + std::to_string(i), "ui/sparkle",
             {std::cos(a) * kSparkleRadius, std::sin(a) * kSparkleRadius}, kSparkleSize);
    }
    // Stays off until the "Active" track of "Explode" switches it on.
    burst->SetActive(false);

    auto* del = ui::PictureButton(root, "DeleteButton", "ui/btn_close", kDeleteBadgePos, kBadgeSize);
    // ActiveDeleteButton shows both badges when the recorder takes the spot.
    del->gameObject()->SetActive(false);
    // The recorder's: hold it to record the spot again.
    GameObject* again =
        ui::Picture(root, "ReRecordButton", "ui/btn_rerecord", kReRecordBadgePos, kBadgeSize)->gameObject();
    again->SetActive(false);

    auto* button = root->AddComponent<Button>();
    auto* anim = root->AddComponent<Animator>(HighlightController());
    auto* h = root->AddComponent<HighlightCode>();
    // These three pointers are the ones HighlightCode::CheckWiring asks for; the hint, the mascot
    // and the recorder are set later by whoever shows the spot.
    h->animator = anim;
    h->DeleteButton = del->gameObject();
    h->ReRecordButton = again;
    again->AddComponent<ReRecordPress>()->spot = h;
    // Press, release and click of one button go to the same HighlightCode: the press may start a
    // drag, the release stores it, and the click plays the clip.
    button->onClick.Connect(h, [h] { h->Listen(); });
    button->onPointerDown.Connect(h, [h](const PointerData& p) { h->OnPointerDown(p); });
    button->onPointerUp.Connect(h, [h](const PointerData& p) { h->OnPointerUp(p); });
    del->onClick.Connect(h, [h] { h->DeleteThis(); });
    return root;
}

}  // namespace spot
