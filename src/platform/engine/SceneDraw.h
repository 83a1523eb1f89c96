#pragma once
// Drawing of the object tree, and its description for the debug dump.
#include <nlohmann/json.hpp>

#include "platform/render/Renderer.h"

namespace vp {

void DrawWorld(Renderer& r);
// Every active object of the loaded scenes: path, name, active, pos, size,
// text, interactable, animator state and parameters.
nlohmann::json DumpObjects();

}  // namespace vp
