#pragma once
// The device's identifier for the cloud services: stable for the life of an
// install, and not the machine's own id. It is a random 128-bit value made
// at the first use and kept in the data dir ("device_id"), so it tells
// nothing about the machine and a reinstall gets a new one.
#include <string>

namespace vp {

class DeviceId {
public:
    // 32 lower-case hex digits. Made and stored when missing or unreadable;
    // when it cannot be stored it still holds for this run.
    static std::string Get();
    // Forgets the value kept in memory (tests switching data dirs).
    static void ResetCache();
};

}  // namespace vp
