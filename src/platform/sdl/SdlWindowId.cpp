/*
 * Asks SDL for a window's native handle and formats it as text.
 */
#include "platform/sdl/SdlWindowId.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

namespace vp {

std::string PortalWindowId(SDL_Window* window) {
    SDL_SysWMinfo wm;
    // SDL_GetWindowWMInfo checks this version and fails if it is unset.
    SDL_VERSION(&wm.version);
    if (!window || !SDL_GetWindowWMInfo(window, &wm)) return {};
#if defined(SDL_VIDEO_DRIVER_X11)
    if (wm.subsystem == SDL_SYSWM_X11) {
        char id[32];
        // Hex without a 0x prefix: window 255 gives "x11:ff".
        std::snprintf(id, sizeof id, "x11:%lx", static_cast<unsigned long>(wm.info.x11.window));
        return id;
    }
#endif
    return {};
}

}  // namespace vp
