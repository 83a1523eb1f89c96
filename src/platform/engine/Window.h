#pragma once
// The system's window, made by the build's own part (src/platform/desktop/:
// an SDL desktop window; src/platform/web/: the page's canvas).
#include <memory>

#include "platform/engine/Display.h"

namespace vp::Host {

// Null (with a log line) when there is none.
std::unique_ptr<Display> OpenWindow(int width, int height, const char* title);

}  // namespace vp::Host
