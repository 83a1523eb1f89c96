/*
 * Builds the recording screen's animated widgets in code: trees of pictures, and the state
 * machines that move them. The Make functions lay out the nodes and attach an animator, whose
 * tracks then find their targets by node name, so renaming a node means changing the tracks as
 * well. Controllers that take no argument are built on first use and shared through a
 * function-local static, while those that take a number are built anew for each call. Timed states
 * hand over to the next one when they end; other changes wait for a trigger or a bool.
 */
#include "recorder/RecordTemplates.h"

#include "kit/UiKit.h"
#include "kit/DestroyBehavior.h"
#include "recorder/VoiceMeter.h"
#include "services/StringExtensions.h"

namespace recorder {
using namespace vp;

ControllerPtr CircleController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->Param("Level", ParamType::Float);
        // "Grow" and "Record" together last 0.35 + 9.65 = 10 seconds. The ring stays empty during
        // "Grow", then starts at 0.035, the share of 10 seconds already gone, and climbs 0.1 per
        // second to reach 1 exactly at the end. Changing one length means changing the other and
        // that first key.
        ctl->AddState("Grow", 0.35f)
            .Track(AnimProp::Scale, {{0, 0.2f}, {0.25f, 1.1f}, {0.35f, 1}}, {}, Ease::Out)
            .Track(AnimProp::Alpha, {{0, 0}, {0.15f, 1}})
            .Track(AnimProp::Fill, {{0, 0}}, "Progress");
        // The ring fills over the longest clip; the glow breathes.
        ctl->AddState("Record", 9.65f)
            .Track(AnimProp::Scale, {{0, 1}})
            .Track(AnimProp::Alpha, {{0, 1}})
            .Track(AnimProp::Fill, {{0, 0.035f}, {9.65f, 1}}, "Progress", Ease::Linear)
            // The voice itself: a ring that swells with the microphone's level.
            .ParamTrack(AnimProp::Scale, "Level", {{0, 0.9f}, {1, 1.18f}}, "Ring/Voice")
            .ParamTrack(AnimProp::Alpha, "Level", {{0, 0.1f}, {1, 0.7f}}, "Ring/Voice")
            .Track(AnimProp::Scale, {{0, 1}, {0.6f, 1.12f}, {1.2f, 1}, {1.8f, 1.12f}, {2.4f, 1}, {3.0f, 1.12f},
                                     {3.6f, 1}, {4.2f, 1.12f}, {4.8f, 1}, {5.4f, 1.12f}, {6.0f, 1}, {6.6f, 1.12f},
                                     {7.2f, 1}, {7.8f, 1.12f}, {8.4f, 1}, {9.0f, 1.12f}, {9.65f, 1}},
                   "Glow");
        ctl->AddState("Close", 0.45f)
            .Track(AnimProp::Scale, {{0, 1}, {0.12f, 1.15f}, {0.45f, 0.2f}}, {}, Ease::In)
            .Track(AnimProp::Alpha, {{0, 1}, {0.45f, 0}})
            .Behaviour<DestroyBehavior>();
        // Only "Ring" shakes; the trash can is its sibling and keeps still. Alpha holds at 1 for
        // the first 0.2 seconds so the shake is seen before the whole circle fades.
        ctl->AddState("Cancel", 0.5f)
            .Track(AnimProp::PosX, {{0, 0}, {0.08f, -14}, {0.16f, 14}, {0.24f, -10}, {0.32f, 6}, {0.4f, 0}}, "Ring")
            .Track(AnimProp::Scale, {{0, 1}, {0.5f, 0.6f}})
            .Track(AnimProp::Alpha, {{0, 1}, {0.2f, 1}, {0.5f, 0}})
            .Behaviour<DestroyBehavior>();
        // Keeps the circle invisible once an exit has played. No transition leads out of this
        // state.
        ctl->AddState("Gone").Track(AnimProp::Alpha, {{0, 0}});
        ctl->AfterEnd("Grow", "Record");
        // Both exits are open from "Grow" too, so a finger lifted within the first 0.35 seconds
        // still ends the circle. Neither exit has a transition to the other: the first one taken
        // plays to its end.
        for (const char* from : {"Grow", "Record"}) {
            ctl->OnTrigger(from, "Close", "Close");
            ctl->OnTrigger(from, "Cancel", "Cancel");
        }
        ctl->AfterEnd("Close", "Gone");
        ctl->AfterEnd("Cancel", "Gone");
        return ctl;
    }();
    return c;
}

ControllerPtr TrashController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->Param("Time", ParamType::Float).Param("Delete", ParamType::Bool);
        // Sets every property that "Open" drives, so a "Cancel" brings back the closed lid and the
        // full microphone whatever "Time" was.
        ctl->AddState("Hidden")
            .Track(AnimProp::Alpha, {{0, 0}}, "Bin")
            .Track(AnimProp::Scale, {{0, 0.6f}}, "Bin")
            .Track(AnimProp::Rotation, {{0, 0}}, "Bin/Lid")
            .Track(AnimProp::PosY, {{0, 0}}, "Bin/Lid")
            .Track(AnimProp::Alpha, {{0, 1}}, "Mic");
        // "Time" 1 = closed, 0 = fully open: the can grows, its lid lifts and
        // tips, and the microphone fades out under it.
        ctl->AddState("Open")
            .ParamTrack(AnimProp::Alpha, "Time", {{0, 1}, {1, 0.6f}}, "Bin")
            .ParamTrack(AnimProp::Scale, "Time", {{0, 1.3f}, {1, 0.85f}}, "Bin")
            .ParamTrack(AnimProp::Rotation, "Time", {{0, 38}, {1, 0}}, "Bin/Lid")
            .ParamTrack(AnimProp::PosY, "Time", {{0, 30}, {1, 0}}, "Bin/Lid")
            .ParamTrack(AnimProp::Alpha, "Time", {{0, 0}, {1, 0.5f}}, "Mic");
        // The first keys equal the pose of "Open" at "Time" 0 (scale 1.3, lid turned 38 and raised
        // 30), so a fully open can shuts without a jump. The lid is down by 0.12 seconds, while
        // the can wobbles on to 0.5.
        ctl->AddState("Delete", 0.5f)
            .Track(AnimProp::Alpha, {{0, 1}}, "Bin")
            .Track(AnimProp::Scale, {{0, 1.3f}, {0.15f, 1.45f}, {0.5f, 1.35f}}, "Bin", Ease::Out)
            .Track(AnimProp::Rotation, {{0, 38}, {0.12f, 0}}, "Bin/Lid")
            .Track(AnimProp::PosY, {{0, 30}, {0.12f, 0}}, "Bin/Lid")
            .Track(AnimProp::Rotation, {{0, 0}, {0.15f, -10}, {0.25f, 10}, {0.35f, -6}, {0.5f, 0}}, "Bin/Can")
            .Track(AnimProp::Alpha, {{0, 0}}, "Mic");
        ctl->OnTrigger("Hidden", "Open", "Open");
        ctl->OnTrigger("Open", "Cancel", "Hidden");
        // The bool is honoured from both states, so a delete does not depend on the can having
        // been opened first. Nothing leads out of "Delete".
        ctl->When("Hidden", "Delete", {{CondKind::IsTrue, "Delete"}});
        ctl->When("Open", "Delete", {{CondKind::IsTrue, "Delete"}});
        return ctl;
    }();
    return c;
}

namespace {
// The recording circle: a voice halo just outside the glow, the progress
// ring on its track inside it, and the microphone that turns into the
// trash can at the centre.
constexpr Vec2 kCircleSize{300, 300};
// Scaled by the "Level" tracks, this runs from 310 * 0.9 = 279 in silence, inside the 300 glow, to
// 310 * 1.18, about 366, at full level.
constexpr Vec2 kVoiceSize{310, 310};
constexpr Vec2 kProgressSize{250, 250};
constexpr Vec2 kTrashSize{150, 150};
constexpr Vec2 kMicSize{120, 120};
constexpr Vec2 kLidPos{0, 50};
constexpr Vec2 kLidSize{150, 60};
// The first photo's hint: a ring, the hand pointing at it, the bubble above.
constexpr Vec2 kHintPos{0, -40};
constexpr Vec2 kHintSize{420, 420};
constexpr Vec2 kHintRingSize{200, 200};
constexpr Vec2 kHintHandPos{-72, -76};
constexpr Vec2 kHintHandSize{220, 220};
constexpr Vec2 kBubblePos{0, 190};
constexpr Vec2 kBubbleSize{520, 200};
constexpr Vec2 kBubbleTextPos{0, 14};
constexpr Vec2 kBubbleTextSize{470, 130};
constexpr float kBubbleFont = 46;
}  // namespace

GameObject* MakeCircle(GameObject* parent) {
    GameObject* root = ui::Node(parent, "Circle", {}, kCircleSize);
    // Groups the pictures that shake together on "Cancel". It has to be created before "Trash",
    // which callers expect as the second child.
    GameObject* ring = ui::Node(root, "Ring", {0, 0}, kCircleSize);
    auto* voice = ui::Picture(ring, "Voice", "ui/highlight_ring", {0, 0}, kVoiceSize);
    voice->raycastTarget = false;
    voice->color = Color::Hex(0xFF8FB1);
    // "Grow" has no track for this node, so it starts clear and shows only once "Record" drives
    // its alpha from "Level".
    voice->gameObject()->alpha = 0;
    ui::Picture(ring, "Glow", "ui/rec_circle", {0, 0}, kCircleSize)->raycastTarget = false;
    auto* track = ui::Picture(ring, "Track", "ui/highlight_ring", {0, 0}, kProgressSize);
    track->raycastTarget = false;
    track->color = Color::Hex(0xFFFFFF, 0.35f);
    // Same picture and size as "Track", and added after it, so the filled arc lies exactly over
    // the faint ring.
    auto* progress = ui::Picture(ring, "Progress", "ui/highlight_ring", {0, 0}, kProgressSize);
    progress->raycastTarget = false;
    progress->fillMethod = FillMethod::Radial360;
    progress->color = Color::Hex(0xFFD23F);
    // Second child of the circle: the trash can, with the microphone that
    // it covers as it opens.
    GameObject* trash = ui::Node(root, "Trash", {0, 0}, kTrashSize);
    ui::Picture(trash, "Mic", "ui/rec_mic", {0, 0}, kMicSize)->raycastTarget = false;
    GameObject* bin = ui::Node(trash, "Bin", {0, 0}, kTrashSize);
    ui::Picture(bin, "Can", "ui/trash_can", {0, 0}, kTrashSize)->raycastTarget = false;
    ui::Picture(bin, "Lid", "ui/trash_lid", kLidPos, kLidSize)->raycastTarget = false;
    // The can has an animator of its own. The two controllers drive different nodes, so the can
    // may open while the circle goes on recording.
    trash->AddComponent<Animator>(TrashController());
    root->AddComponent<Animator>(CircleController());
    MakeVoiceMeter(root);
    return root;
}

ControllerPtr HintHandController() {
    static ControllerPtr c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        // A press and hold: down, a growing ring while held, up.
        auto press = [](AnimState& s) -> AnimState& {
            // The hand's first and last values match, so the loop has no seam. The ring jumps back
            // from 1.1 to 0.3 only while its alpha is 0. The keys end at 2.2, which leaves a 0.2
            // second rest in a 2.4 second state.
            return s.Track(AnimProp::PosX, {{0, 40}, {0.4f, 0}, {1.8f, 0}, {2.2f, 40}}, "Hand")
                .Track(AnimProp::PosY, {{0, -40}, {0.4f, 0}, {1.8f, 0}, {2.2f, -40}}, "Hand")
                .Track(AnimProp::Scale, {{0, 1}, {0.4f, 0.9f}, {1.8f, 0.9f}, {2.2f, 1}}, "Hand")
                .Track(AnimProp::Scale, {{0, 0.3f}, {0.4f, 0.3f}, {1.8f, 1.1f}, {2.2f, 1.1f}}, "Ring")
                .Track(AnimProp::Alpha, {{0, 0}, {0.4f, 0.9f}, {1.8f, 0.9f}, {2.2f, 0}}, "Ring");
        };
        press(ctl->AddState("Idle", 2.4f, true)).Track(AnimProp::Scale, {{0, 1}});
        // The same press plus a pop of the whole hint, bubble included. It ends at scale 1, the
        // value "Idle" holds, and both states last 2.4 seconds, so the presses carry on evenly.
        press(ctl->AddState("Show", 2.4f))
            .Track(AnimProp::Scale, {{0, 0.5f}, {0.3f, 1.15f}, {0.5f, 1}}, {}, Ease::Out);
        ctl->OnTrigger("*", "Show", "Show");
        ctl->AfterEnd("Show", "Idle");
        return ctl;
    }();
    return c;
}

GameObject* MakeHintHand(GameObject* parent) {
    GameObject* root = ui::Node(parent, "HintHand", kHintPos, kHintSize);
    auto* ring = ui::Picture(root, "Ring", "ui/highlight_ring", {0, 0}, kHintRingSize);
    ring->raycastTarget = false;
    ring->color = Color::Hex(0xFF6F91);
    // Flipped, the fingertip sits at the top right: it rests on the ring.
    auto* hand = ui::Picture(root, "Hand", "ui/hint_hand", kHintHandPos, kHintHandSize);
    hand->raycastTarget = false;
    hand->flipX = true;
    GameObject* bubble = ui::Picture(root, "Bubble", "ui/guide_bubble", kBubblePos, kBubbleSize)->gameObject();
    bubble->GetComponent<ImageView>()->raycastTarget = false;
    ui::Label(bubble, "Text", StringExtensions::Localize("record_hint"), kBubbleTextPos, kBubbleTextSize,
              kBubbleFont, ui::kInk);
    root->AddComponent<Animator>(HintHandController());
    return root;
}

ControllerPtr SpinController(float period) {
    auto ctl = std::make_shared<AnimatorController>();
    // The period is both the state's length and the time of the last key, so each loop is one full
    // turn. -360 looks the same as 0, and linear easing keeps the speed even across the joint.
    ctl->AddState("Spin", period, true).Track(AnimProp::Rotation, {{0, 0}, {period, -360}}, {}, Ease::Linear);
    return ctl;
}

// The phase scales and mirrors the tilt: 1 sways from -3 to 3, -1 from 3 to -3, and 0 not at all.
// A shared static would give every mascot the first caller's phase.
ControllerPtr SourceMascotController(float phase) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState("Idle", 2.8f, true)
        .Track(AnimProp::Rotation, {{0, -3 * phase}, {1.4f, 3 * phase}, {2.8f, -3 * phase}}, "Body")
        .Track(AnimProp::PosY, {{0, 0}, {1.4f, 10}, {2.8f, 0}}, "Body")
        .Track(AnimProp::ScaleX, {{0, 1}}, "Body")
        .Track(AnimProp::ScaleY, {{0, 1}}, "Body");
    // Squashes to 1.12 by 0.86 at 0.08 seconds, stretches at the top of the hop (80 at 0.25),
    // lands at 0.5 and bounces once more to 16. The phase also picks the side it leans to.
    ctl->AddState("Click", 0.8f)
        .Track(AnimProp::PosY, {{0, 0}, {0.25f, 80}, {0.5f, 0}, {0.62f, 16}, {0.8f, 0}}, "Body")
        .Track(AnimProp::ScaleX, {{0, 1}, {0.08f, 1.12f}, {0.25f, 0.93f}, {0.8f, 1}}, "Body")
        .Track(AnimProp::ScaleY, {{0, 1}, {0.08f, 0.86f}, {0.25f, 1.08f}, {0.8f, 1}}, "Body")
        .Track(AnimProp::Rotation, {{0, 0}, {0.3f, 10 * phase}, {0.8f, 0}}, "Body");
    ctl->OnTrigger("*", "Click", "Click");
    ctl->AfterEnd("Click", "Idle");
    return ctl;
}

}  // namespace recorder
