/*
 * Decides whether there is a connection by requesting one configured address and judging the HTTP
 * status. The blocking call and the background job share the same probe; the job also passes its
 * cancel flag. With no address set, the answer is no.
 */
#include "platform/net/ConnectionProbe.h"

#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"
#include "platform/settings/Settings.h"

namespace vp {

namespace {
bool Probe(const std::atomic<bool>* cancel) {
    std::string url = Settings::Get("probe_url");
    if (url.empty()) {
        Log::Warning("No probe address is set (probe_url); counting as no connection");
        return false;
    }
    double timeout = 3;
    try {
        timeout = std::stod(Settings::Get("probe_timeout_s", "3"));
    } catch (...) {
    }
    // Written as a negation so that "nan", which stod accepts, also falls back to 3.
    if (!(timeout > 0 && timeout <= 60)) timeout = 3;
    long status = HttpGetStatus(url, timeout, cancel);
    return status >= 200 && status <= 298;
}
}  // namespace

bool ControlConnection() { return Probe(nullptr); }

std::shared_ptr<BackgroundJob<bool>> ControlConnectionAsync() {
    // Frames go on while the probe waits for its answer, in every mode.
    return BackgroundJob<bool>::Start([](const std::atomic<bool>& cancel) { return Probe(&cancel); },
                                      FixedStepWait::DoNotWait);
}

}  // namespace vp
