#pragma once
// A blocking HTTP GET that answers only with the status code; the
// connectivity probe uses it on the calling thread.
#include <string>

namespace vp {

// Status of the final response after redirects, or 0 when no answer came
// (refused, unresolvable, TLS failure, time-out, not an http(s) address).
// The body is read and thrown away.
long HttpGetStatus(const std::string& url, double timeout_s);

}  // namespace vp
