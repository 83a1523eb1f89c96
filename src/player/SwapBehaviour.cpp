/*
 * Leaving a slide state calls EnableSwap on the GameController, if there is one.
 */
#include "player/SwapBehaviour.h"

#include "player/GameController.h"

void SwapBehaviour::OnStateExit(vp::Animator&) {
    if (auto* gc = GameController::Instance()) gc->EnableSwap();
}
