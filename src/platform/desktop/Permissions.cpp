#include "platform/permissions/SystemPermissions.h"

namespace vp {

// A desktop grants its devices to every program; the settings stand in for
// a phone's prompt.
std::unique_ptr<PermissionSystem> MakeSystemPermissions() { return nullptr; }

}  // namespace vp
