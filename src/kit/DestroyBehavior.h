#pragma once
// Put on an animation state whose end removes the animated object (a burst,
// a hint's exit): leaving the state destroys the animator's object.
#include "platform/engine/Animator.h"

class DestroyBehavior : public vp::StateBehaviour {
public:
    void OnStateExit(vp::Animator& animator) override;
};
