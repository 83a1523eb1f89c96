#pragma once
// The recording screen's templates and their animations. The logic relies
// only on the names: the circle ("Close", "Cancel") with the trash can as its
// second child ("Open", float "Time" 1 closed .. 0 open, "Cancel", bool
// "Delete"), the hint hand ("Show"), the source mascots ("Click") and the
// loading spinner.
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

namespace recorder {

// The circle under the finger: it grows in, its ring fills over the 10
// seconds a clip may last, and a microphone sits in it until the trash can
// opens over it.
vp::GameObject* MakeCircle(vp::GameObject* parent);
// A hand pressing on the photo with "Press and hold to record".
vp::GameObject* MakeHintHand(vp::GameObject* parent);

vp::ControllerPtr CircleController();
vp::ControllerPtr TrashController();
vp::ControllerPtr HintHandController();
// Turns for ever (loading panels).
vp::ControllerPtr SpinController(float period = 1.1f);
// A hop and a squash on "Click", a gentle sway at rest.
vp::ControllerPtr SourceMascotController(float phase);

}  // namespace recorder
