/*
 * Builds the hint overlay and the state machine that animates it. TutorialCode on the root sets
 * the integer and the trigger, the controller picks an entry state from them and then loops the
 * tapping hand. An optional follower shifts the whole root, so the hand and the bubble keep their
 * places relative to each other.
 */
#include "kit/TutorialOverlay.h"

#include "kit/ButtonCode.h"
#include "kit/TutorialCode.h"
#include "kit/UiKit.h"

namespace ui {
using namespace vp;

namespace {
// Keeps the overlay on its target: the target's place when the overlay
// starts to show is where the hand was drawn to point; any scroll after
// that moves the overlay by as much.
class FollowTarget : public Component {
public:
    Ref<GameObject> target;
    void LateUpdate() override {
        if (!target) return;
        const Vec2 now = target->WorldRect().center;
        // While the overlay is still invisible the base is taken again on each update, so movement
        // of the target before then does not count as a scroll.
        if (gameObject()->alpha < 0.01f) {
            base_ = now;
            gameObject()->localPosition = {};
            return;
        }
        // With a base of (400, 300) and the target now at (340, 300), the overlay sits at (-60,
        // 0).
        gameObject()->localPosition = now - base_;
    }

private:
    Vec2 base_;
};
}  // namespace

ControllerPtr TutorialOverlayController() {
    // Built on the first call and shared by the overlays after that.
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->Param("Tutorial", ParamType::Int).Param("Play", ParamType::Trigger);
        ctl->AddState("Hidden").Track(AnimProp::Alpha, {{0, 0}});
        // Appears a moment after the screen, so the screen's own entry plays first.
        ctl->AddState("First", 1.6f)
            .Track(AnimProp::Alpha, {{0, 0}, {1.1f, 0}, {1.6f, 1}})
            .Track(AnimProp::Scale, {{0, 0}, {1.1f, 0}, {1.45f, 1.1f}, {1.6f, 1}}, "Bubble", Ease::Out);
        // Same timing as "First", but the bubble is switched off, which leaves only the hand.
        ctl->AddState("Again", 1.6f)
            .Track(AnimProp::Alpha, {{0, 0}, {1.1f, 0}, {1.6f, 1}})
            .Track(AnimProp::Active, {{0, 0}}, "Bubble");
        ctl->AddState("Tapping", 1.2f, true)
            .Track(AnimProp::Alpha, {{0, 1}})
            .Track(AnimProp::PosX, {{0, 0}, {0.6f, -18}, {1.2f, 0}}, "Hand")
            .Track(AnimProp::PosY, {{0, 0}, {0.6f, 18}, {1.2f, 0}}, "Hand")
            .Track(AnimProp::Scale, {{0, 1}, {0.6f, 0.92f}, {1.2f, 1}}, "Hand");
        ctl->When("Hidden", "First", {{CondKind::Trigger, "Play"}, {CondKind::Equals, "Tutorial", 1}});
        // The limit of 1.5 lets 2 and up through and keeps 1 for "First", so the two transitions
        // can't both match.
        ctl->When("Hidden", "Again", {{CondKind::Trigger, "Play"}, {CondKind::Greater, "Tutorial", 1.5f}});
        ctl->AfterEnd("First", "Tapping");
        ctl->AfterEnd("Again", "Tapping");
        return ctl;
    }();
    return c;
}

namespace {
constexpr Vec2 kBubbleSize{500, 200};
constexpr Vec2 kBubbleTextPos{0, -12};
constexpr Vec2 kBubbleTextSize{420, 110};
constexpr float kBubbleFont = 36;
constexpr Vec2 kHandSize{260, 260};
}  // namespace

GameObject* TutorialOverlay(GameObject* parent, const std::string& name, Vec2 handPos, Vec2 bubblePos,
                            const std::string& text, GameObject* follow) {
    // The root stays at the origin because FollowTarget overwrites its position. The children's
    // names must match those in the controller's tracks.
    GameObject* root = Node(parent, name, {0, 0}, kCanvasSize);
    root->AddComponent<Animator>(TutorialOverlayController());
    auto* code = root->AddComponent<TutorialCode>();
    auto* bubble = PictureButton(root, "Bubble", "ui/overlay_bubble", bubblePos, kBubbleSize);
    Label(bubble->gameObject(), "Text", text, kBubbleTextPos, kBubbleTextSize, kBubbleFont, kInk);
    ClickSoundOnEnter(bubble);
    bubble->onClick.Connect(code, [code] { code->SkipTutorial(); });
    Picture(root, "Hand", "ui/tap_hand", handPos, kHandSize)->raycastTarget = false;
    if (follow) root->AddComponent<FollowTarget>()->target = follow->ref();
    return root;
}

}  // namespace ui
