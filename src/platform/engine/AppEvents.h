#pragma once
// Events of the app as a whole that components may follow: the return to the
// foreground after the app was sent away (minimised on the desktop,
// backgrounded on a phone). Listeners run on the main thread, between frames.
#include <functional>

namespace vp {

class AppEvents {
public:
    // Returns an id for RemoveForegroundListener.
    static int AddForegroundListener(std::function<void()> fn);
    static void RemoveForegroundListener(int id);
    // Called by the display; tests call it to stand for the platform.
    static void NotifyForeground();
};

}  // namespace vp
