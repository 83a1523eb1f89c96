/*
 * Holds the one app-wide foreground signal, created on first use.
 */
#include "platform/engine/AppEvents.h"

namespace vp {

Signal<>& AppEvents::Foreground() {
    static Signal<> signal;
    return signal;
}

}  // namespace vp
