/*
 * Destroys the animated object, if there is one, as its state ends.
 */
#include "kit/DestroyBehavior.h"

void DestroyBehavior::OnStateExit(vp::Animator& animator) {
    if (animator.gameObject()) vp::GameObject::Destroy(animator.gameObject());
}
