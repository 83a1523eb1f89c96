/*
 * Builds the hint and the mascot as object trees and supplies the state machines that move them,
 * the sliding picture row and the first-play guide. Each controller is made on first use and then
 * shared by all animators that ask for it, so it holds only states, tracks and transitions,
 * nothing about one object. Tracks reach child objects by name: the names given to nodes here and
 * in the scene builder must match the strings in the tracks exactly. Callers steer the machines
 * through parameters and triggers, whose names are equally part of the contract.
 */
#include "player/PlayerTemplates.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "kit/UiKit.h"
#include "player/PlayerNames.h"
#include "core/Static_Val.h"
#include "platform/ui/ImageView.h"
#include "kit/DestroyBehavior.h"
#include "player/SwapBehaviour.h"

namespace player {
using namespace vp;

namespace {

// The hint: a ring on the spot and the hands that point at it.
constexpr Vec2 kHintSize{220, 220};
constexpr Vec2 kHintTargetSize{200, 200};
constexpr Vec2 kHintHandSize{190, 190};
// The mascot and the name tag under its feet.
constexpr Vec2 kMascotSize{300, 300};
constexpr Vec2 kNameTagPos{0, -168};
constexpr Vec2 kNameTagSize{280, 64};
constexpr Vec2 kNameTagTextPos{0, 2};
constexpr Vec2 kNameTagTextSize{270, 60};
constexpr float kNameTagFont = 40;

// Decoration takes no taps, so a ring or hand lying over a spot does not catch the tap meant for
// it.
ImageView* Deco(GameObject* parent, const std::string& name, const std::string& tex, Vec2 pos, Vec2 size) {
    ImageView* img = ui::Picture(parent, name, tex, pos, size);
    img->raycastTarget = false;
    return img;
}

// ---------------------------------------------------------------- hint

// Where each hand sits relative to the spot, and the way it taps towards it.
struct HandPose {
    // Offset from the hint's centre, which is where the ring sits.
    Vec2 pos;
    Vec2 tap;  // unit direction from the hand towards the spot
    float rotation;
    bool flipX;
};
// The art points up and to the left; the hand comes from the side that
// faces the middle of the screen.
constexpr HandPose kHands[4] = {
    {{-95, -80}, {0.7f, 0.7f}, 0, true},      // 1: spot top right, hand below left
    {{95, -80}, {-0.7f, 0.7f}, 0, false},     // 2: spot top left, hand below right
    {{85, 95}, {-0.7f, -0.7f}, 90, false},    // 3: spot bottom left, hand above right
    {{-85, 95}, {0.7f, -0.7f}, -90, true},    // 4: spot bottom right, hand above left
};

// Show fades the hint in, then the Region parameter picks one of four looping Point states, and
// the Exit trigger ends it from any state. Region has to be 1 to 4: with another value no
// condition matches and the hint stays in Show, with a ring but no hand.
ControllerPtr HintController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->Param("Region", ParamType::Int);
        auto& show = ctl->AddState("Show", 0.25f);
        show.Track(AnimProp::Alpha, {{0, 0}, {0.25f, 1}})
            .Track(AnimProp::Scale, {{0, 0.4f}, {0.25f, 1}}, "Target", Ease::Out);
        // No hand shows during the fade-in, since the side it comes from is settled only on
        // leaving Show.
        for (int r = 1; r <= 4; ++r)
            show.Track(AnimProp::Active, {{0, 0}}, "Hand" + std::to_string(r));
        for (int r = 1; r <= 4; ++r) {
            const HandPose& h = kHands[r - 1];
            auto& s = ctl->AddState("Point" + std::to_string(r), 0.9f, true);
            s.Track(AnimProp::Alpha, {{0, 1}})
                .Track(AnimProp::Scale, {{0, 1}, {0.45f, 1.25f}, {0.9f, 1}}, "Target")
                .Track(AnimProp::Alpha, {{0, 0.9f}, {0.45f, 0.4f}, {0.9f, 0.9f}}, "Target");
            // Each Point state sets all four hands, not just its own, so exactly one is visible
            // whatever was active before.
            for (int o = 1; o <= 4; ++o)
                s.Track(AnimProp::Active, {{0, o == r ? 1.f : 0.f}}, "Hand" + std::to_string(o));
            const std::string hand = "Hand" + std::to_string(r);
            // The hand taps 30 units along its direction and returns within the 0.9 s loop. For
            // region 1 that is 0.7 * 30 = 21 right and 21 up at 0.45 s, the moment the ring is
            // largest.
            s.Track(AnimProp::PosX, {{0, 0}, {0.45f, h.tap.x * 30}, {0.9f, 0}}, hand)
                .Track(AnimProp::PosY, {{0, 0}, {0.45f, h.tap.y * 30}, {0.9f, 0}}, hand);
            ctl->When("Show", "Point" + std::to_string(r), {{CondKind::Equals, "Region", float(r)}}, 1.f);
        }
        ctl->AddState("Exit", 0.35f)
            .Track(AnimProp::Alpha, {{0, 1}, {0.35f, 0}})
            .Track(AnimProp::Scale, {{0, 1}, {0.35f, 1.6f}}, "Target")
            .Behaviour<DestroyBehavior>();
        // Holds the hint invisible once the fade has ended; it has no transition of its own back
        // to a visible state.
        ctl->AddState("Gone").Track(AnimProp::Alpha, {{0, 0}});
        ctl->OnTrigger("*", "Exit", "Exit");
        ctl->AfterEnd("Exit", "Gone");
        return ctl;
    }();
    return c;
}

// ---------------------------------------------------------------- mascot

ControllerPtr MascotController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->Param("Talk", ParamType::Bool).Param("Click", ParamType::Trigger);
        ctl->Param("IN", ParamType::Trigger).Param("OUT", ParamType::Trigger);
        // Sets both faces in every state that uses it, so one is always switched off when the
        // other comes on.
        auto faces = [](AnimState& s, bool talking) -> AnimState& {
            return s.Track(AnimProp::Active, {{0, talking ? 0.f : 1.f}}, "IdleFace")
                .Track(AnimProp::Active, {{0, talking ? 1.f : 0.f}}, "TalkFace");
        };
        // The constant scale, rotation and root position tracks undo what other states leave
        // behind. Talk can be cut off in mid-swing, for example, with Body tilted by up to 3
        // degrees and stretched.
        faces(ctl->AddState("Idle", 2.6f, true), false)
            .Track(AnimProp::PosY, {{0, 0}, {1.3f, 12}, {2.6f, 0}}, "Body")
            .Track(AnimProp::ScaleX, {{0, 1}}, "Body")
            .Track(AnimProp::ScaleY, {{0, 1}}, "Body")
            .Track(AnimProp::Rotation, {{0, 0}}, "Body")
            .Track(AnimProp::PosY, {{0, 0}});
        // First and last keys are equal on every track, so the 0.36 s loop has no jump at its
        // seam.
        faces(ctl->AddState("Talk", 0.36f, true), true)
            .Track(AnimProp::PosY, {{0, 0}, {0.18f, 8}, {0.36f, 0}}, "Body")
            .Track(AnimProp::ScaleX, {{0, 1}, {0.18f, 0.97f}, {0.36f, 1}}, "Body")
            .Track(AnimProp::ScaleY, {{0, 1}, {0.18f, 1.06f}, {0.36f, 1}}, "Body")
            .Track(AnimProp::Rotation, {{0, -3}, {0.18f, 3}, {0.36f, -3}}, "Body")
            .Track(AnimProp::PosY, {{0, 0}});
        // A squash at 0.08 s, a jump of 70 units, then a small second bounce of 14 before landing.
        faces(ctl->AddState("Click", 0.7f), false)
            .Track(AnimProp::PosY, {{0, 0}, {0.22f, 70}, {0.45f, 0}, {0.56f, 14}, {0.7f, 0}}, "Body")
            .Track(AnimProp::ScaleX, {{0, 1}, {0.08f, 1.1f}, {0.25f, 0.94f}, {0.7f, 1}}, "Body")
            .Track(AnimProp::ScaleY, {{0, 1}, {0.08f, 0.88f}, {0.25f, 1.08f}, {0.7f, 1}}, "Body")
            .Track(AnimProp::Rotation, {{0, 0}, {0.3f, 8}, {0.7f, 0}}, "Body");
        // Moves the root rather than Body, so the name tag sinks along with the mascot. Nothing
        // follows the end of Out by itself; it waits for a trigger.
        faces(ctl->AddState("Out", 0.5f), false)
            .Track(AnimProp::PosY, {{0, 0}, {0.5f, -120}})
            .Track(AnimProp::Rotation, {{0, 0}, {0.5f, -10}}, "Body");
        // Starts at the height and tilt where Out ended, -120 and -10, so the return joins on
        // without a jump.
        faces(ctl->AddState("In", 0.5f), false)
            .Track(AnimProp::PosY, {{0, -120}, {0.5f, 0}}, {}, Ease::Back)
            .Track(AnimProp::Rotation, {{0, -10}, {0.5f, 0}}, "Body");
        ctl->When("Idle", "Talk", {{CondKind::IsTrue, "Talk"}});
        ctl->When("Talk", "Idle", {{CondKind::IsFalse, "Talk"}});
        ctl->OnTrigger("*", "Click", "Click");
        // Click always returns through Idle; if Talk is still true then, the Idle condition leads
        // straight on to talking.
        ctl->AfterEnd("Click", "Idle");
        ctl->OnTrigger("*", "OUT", "Out");
        // IN is only answered from Out, so a mascot that has not left does not replay its
        // entrance.
        ctl->OnTrigger("Out", "IN", "In");
        ctl->AfterEnd("In", "Idle");
        return ctl;
    }();
    return c;
}

// Picks the picture from the category selected at the moment of the call; a later change does not
// alter a mascot already built. A category without a picture of its own falls back to the plain
// mascot.
std::string MascotPicture() {
    PhotoCategory cat = Static_Val::SelectedCategory;
    if (cat == PhotoCategory::User || cat == PhotoCategory::None || cat == PhotoCategory::Error) return "ui/mascot";
    std::string name = PhotoCategoryName(cat);
    // The cast to unsigned char matters: tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    std::string path = "ui/mascot_" + name;
    return TryLoadBuiltinTexture(path) ? path : "ui/mascot";
}

}  // namespace

GameObject* MakeHint(GameObject* parent) {
    GameObject* root = ui::Node(parent, "Hint", {}, kHintSize);
    auto* target = Deco(root, "Target", "ui/highlight_ring", {0, 0}, kHintTargetSize);
    target->color = Color::Hex(0xFF7A59);
    for (int r = 1; r <= 4; ++r) {
        const HandPose& h = kHands[r - 1];
        ImageView* hand = Deco(root, "Hand" + std::to_string(r), "ui/hint_hand", h.pos, kHintHandSize);
        hand->flipX = h.flipX;
        hand->gameObject()->rotation = h.rotation;
        hand->gameObject()->SetActive(false);
    }
    root->AddComponent<Animator>(HintController());
    return root;
}

// Root carries the button, the animator and the name tag, while Body holds the two faces. Bobbing
// and bouncing move Body alone, so the tag stays still beneath it.
GameObject* MakeMascot(GameObject* parent) {
    GameObject* root = ui::Node(parent, "Nupi", {0, 0}, kMascotSize);
    GameObject* body = ui::Node(root, "Body", {0, 0}, kMascotSize);
    std::string pic = MascotPicture();
    ui::Picture(body, "IdleFace", pic, {0, 0}, kMascotSize);
    // Only the plain mascot has a talking face; the others bob with their own
    // picture while talking (the talk state hides the idle face).
    auto* talk = ui::Picture(body, "TalkFace", pic == "ui/mascot" ? "ui/mascot_talk" : pic, {0, 0}, kMascotSize);
    talk->gameObject()->SetActive(false);
    // Under the mascot's feet, not over them.
    GameObject* tag = ui::Node(root, names::kNameTag, kNameTagPos, kNameTagSize);
    auto* pill = tag->AddComponent<ImageView>();
    pill->color = ui::kOrange;
    pill->cornerRadius = kNameTagSize.y / 2;
    pill->raycastTarget = false;
    auto* label =
        ui::Label(tag, names::kNameTagText, "", kNameTagTextPos, kNameTagTextSize, kNameTagFont, ui::kWhite);
    label->shadow = true;
    // Hidden while its label is empty, otherwise a bare orange pill would show.
    tag->SetActive(false);
    root->AddComponent<Button>();
    root->AddComponent<Animator>(MascotController());
    return root;
}

// The next slot sits one kSlotStep to the right, so moving the row by -kSlotStep brings it into
// the box. Idle then puts the row back at 0, so the current slot must already hold the new picture
// or the old one would reappear. Both triggers are heard only from Idle, so one slide cannot
// interrupt another.
ControllerPtr SlideController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->AddState("Idle").Track(AnimProp::PosX, {{0, 0}});
        ctl->AddState("Next", 0.6f).Track(AnimProp::PosX, {{0, 0}, {0.6f, -kSlotStep}}).Behaviour<SwapBehaviour>();
        ctl->AddState("Prew", 0.6f).Track(AnimProp::PosX, {{0, 0}, {0.6f, kSlotStep}}).Behaviour<SwapBehaviour>();
        ctl->OnTrigger("Idle", "Next", "Next");
        ctl->OnTrigger("Idle", "Prew", "Prew");
        ctl->AfterEnd("Next", "Idle");
        ctl->AfterEnd("Prew", "Idle");
        return ctl;
    }();
    return c;
}

// Each trigger works from any state, so steps may be skipped or repeated.
ControllerPtr GuideController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        auto steps = [](AnimState& s, int shown) -> AnimState& {
            for (int i = 1; i <= 3; ++i) s.Track(AnimProp::Active, {{0, i == shown ? 1.f : 0.f}}, "Step" + std::to_string(i));
            return s;
        };
        // Shown step 0 matches none of 1 to 3, so all bubbles are off while waiting.
        steps(ctl->AddState("Wait"), 0).Track(AnimProp::Alpha, {{0, 1}});
        for (int i = 1; i <= 3; ++i) {
            std::string step = "Step" + std::to_string(i);
            steps(ctl->AddState(step, 0.4f), i)
                .Track(AnimProp::Alpha, {{0, 1}})
                .Track(AnimProp::Scale, {{0, 0.5f}, {0.4f, 1}}, step, Ease::Back);
            ctl->OnTrigger("*", "inGame_" + std::to_string(i), step);
        }
        ctl->AddState("Exit", 0.4f).Track(AnimProp::Alpha, {{0, 1}, {0.4f, 0}});
        // Without a child name the track applies to the guide itself, which is switched off after
        // its fade.
        ctl->AddState("Done").Track(AnimProp::Active, {{0, 0}});
        ctl->OnTrigger("*", "Exit", "Exit");
        ctl->AfterEnd("Exit", "Done");
        return ctl;
    }();
    return c;
}

}  // namespace player
