// The desktop's window: SDL2. Apart from the rest of the host so that
// programs without a window (the fuzzers) link the host without SDL.
#include "platform/host/Host.h"

#include "platform/engine/Window.h"
#include "platform/sdl/SdlDisplay.h"

namespace vp::Host {

std::unique_ptr<Display> OpenWindow(int width, int height, const char* title) {
    return SdlDisplay::Create(width, height, title);
}

}  // namespace vp::Host
