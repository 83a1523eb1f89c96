/*
 * Claims the shared canvas slot at Awake if it is free.
 */
#include "kit/CanvasCode.h"

void CanvasCode::Awake() {
    if (!instance_) instance_ = gameObject()->ref();
}
