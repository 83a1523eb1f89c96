#pragma once
// Put on the slide states of the player: when a slide ends, the player
// builds the new photo's highlights and refills its picture slots.
#include "platform/engine/Animator.h"

class SwapBehaviour : public vp::StateBehaviour {
public:
    void OnStateExit(vp::Animator& animator) override;
};
