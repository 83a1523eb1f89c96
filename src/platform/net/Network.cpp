// Reachability from the interface list (getifaddrs), or the forced answer.
#include "platform/net/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>
#include <cstring>
#include <initializer_list>

namespace vp {
namespace {

// Answers whether a network is there by walking the system's interfaces, without sending anything.
// Reachability first reads an atomic override, which any thread may set, and scans the interfaces
// only when that is Real. Each call scans afresh, so no answer is cached.
std::atomic<NetworkOverride> g_override{NetworkOverride::Real};

bool IsUsableAddress(const sockaddr* addr) {
    // An interface without an address is listed with a null pointer here.
    if (!addr) return false;
    if (addr->sa_family == AF_INET) return true;
    if (addr->sa_family == AF_INET6) {
        // A link-local address alone reaches no server.
        const auto* a6 = reinterpret_cast<const sockaddr_in6*>(addr);
        return !IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&a6->sin6_addr);
    }
    return false;
}

// Mobile-data interfaces of Linux modems and Android phones.
bool IsCarrierInterface(const char* name) {
    for (const char* prefix : {"wwan", "rmnet", "ccmni", "pdp", "ppp"})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

NetworkReachability RealReachability() {
    ifaddrs* list = nullptr;
    // A failed listing counts as no network.
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool local = false, carrier = false;
    // The list has one entry per address, so an interface can appear several times; one usable
    // entry is enough to set its flag.
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        unsigned flags = i->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
        if (!IsUsableAddress(i->ifa_addr)) continue;
        (IsCarrierInterface(i->ifa_name) ? carrier : local) = true;
    }
    freeifaddrs(list);
    // Local area wins when both kinds are up, for instance Wi-Fi beside a modem.
    if (local) return NetworkReachability::ReachableViaLocalArea;
    if (carrier) return NetworkReachability::ReachableViaCarrier;
    return NetworkReachability::NotReachable;
}

}  // namespace

NetworkReachability Network::Reachability() {
    // The two forced answers return before any system call is made.
    switch (g_override.load()) {
        case NetworkOverride::Reachable: return NetworkReachability::ReachableViaLocalArea;
        case NetworkOverride::NotReachable: return NetworkReachability::NotReachable;
        case NetworkOverride::Real: break;
    }
    return RealReachability();
}

void Network::SetOverride(NetworkOverride mode) { g_override.store(mode); }

NetworkOverride Network::Override() { return g_override.load(); }

}  // namespace vp
