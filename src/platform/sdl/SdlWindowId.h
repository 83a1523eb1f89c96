#pragma once
// The window's handle in the form the desktop portal takes as a parent
// ("x11:XID"); "" on other window systems. Kept apart because the X11
// headers it needs define names (Status, Bool) that clash with ours.
#include <string>

struct SDL_Window;

namespace vp {

std::string PortalWindowId(SDL_Window* window);

}  // namespace vp
