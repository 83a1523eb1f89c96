#pragma once
// Network reachability as the platform reports it. On desktop Linux it means
// some interface other than loopback is up and has an address; the
// `--network online|offline` option overrides it for headless runs.
namespace vp {

enum class NetworkReachability { NotReachable, ReachableViaLocalArea, ReachableViaCarrier };

enum class NetworkOverride { Real, Reachable, NotReachable };

class Network {
public:
    static NetworkReachability Reachability();
    static bool IsReachable() { return Reachability() != NetworkReachability::NotReachable; }
    // Thread-safe; Reachable reports ReachableViaLocalArea.
    static void SetOverride(NetworkOverride mode);
    static NetworkOverride Override();
};

}  // namespace vp
