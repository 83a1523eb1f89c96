/*
 * Tells whether a controller has its wired fields; each unset one is logged and added to a static
 * list that CheckWires fills and WiringFaults and ClearWiringFaults share.
 */
#include "platform/engine/Wiring.h"

#include "platform/engine/Component.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace vp {
namespace {
std::vector<std::string>& Faults() {
    static std::vector<std::string> faults;
    return faults;
}
}  // namespace

bool CheckWires(Component& self, const char* controller, std::initializer_list<Wire> wires) {
    bool ok = true;
    const std::string& scene = World::Get().ActiveSceneName();
    for (const Wire& w : wires) {
        // The loop carries on after a miss, so two unset fields give two entries from one check.
        if (w.set) continue;
        ok = false;
        std::string where = std::string(controller) + "." + w.name;
        Log::Error("Scene '" + scene + "': " + where + " is not wired");
        Faults().push_back(scene + ": " + where);
    }
    if (!ok) self.enabled = false;
    return ok;
}

const std::vector<std::string>& WiringFaults() { return Faults(); }

void ClearWiringFaults() { Faults().clear(); }

}  // namespace vp
