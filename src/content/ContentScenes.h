#pragma once
// The content-pack patcher for a scene that offers sample content.
#include "platform/engine/GameObject.h"

namespace content {

// The live patcher, brought over the scene being built, or a new one
// (inactive until a screen opens it).
vp::GameObject* Patcher();

}  // namespace content
