#pragma once
// The system's own permission service, one maker per build: none on the
// desktop (the settings stand in), the browser's site permissions in a page
// (web/).
#include <memory>

#include "platform/permissions/Permission.h"

namespace vp {

std::unique_ptr<PermissionSystem> MakeSystemPermissions();

}  // namespace vp
