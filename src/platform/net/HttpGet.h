#pragma once
// A blocking HTTP GET that answers only with the status code; the
// connectivity probe uses it on the calling thread.
#include <atomic>
#include <string>

namespace vp {

// Status of the final response after redirects, or 0 when no answer came
// (refused, unresolvable, TLS failure, time-out, not an http(s) address).
// The body is read and thrown away. Setting `cancel` ends the request early
// (no answer), so an exit need not wait out the time-out.
long HttpGetStatus(const std::string& url, double timeout_s, const std::atomic<bool>* cancel = nullptr);

}  // namespace vp
