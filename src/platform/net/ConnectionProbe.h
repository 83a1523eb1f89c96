#pragma once
// The connectivity probe asked before a download when the platform reports no
// network: one GET of the setting "probe_url", true for a status from 200 to
// 298. It waits at most "probe_timeout_s" seconds (3) and blocks its caller,
// so screens run it through ControlConnectionAsync.
#include <memory>

#include "platform/task/BackgroundJob.h"

namespace vp {

bool ControlConnection();
std::shared_ptr<BackgroundJob<bool>> ControlConnectionAsync();

}  // namespace vp
