#pragma once
// Events of the app as a whole that components may follow: the return to the
// foreground after the app was sent away (minimised on the desktop,
// backgrounded on a phone). Listeners run on the main thread, between frames,
// and are connected with their owner (Signal).
#include "platform/signal/Signal.h"

namespace vp {

class AppEvents {
public:
    static Signal<>& Foreground();
    // Called by the display; tests call it to stand for the platform.
    static void NotifyForeground() { Foreground().Emit(); }
};

}  // namespace vp
