// The blocking probe GET.
#include "platform/net/HttpGet.h"

#include "platform/net/FileUrl.h"
#include "platform/net/Transfer.h"

namespace vp {

long HttpGetStatus(const std::string& url, double timeout_s) {
    if (!HasScheme(url, "http") && !HasScheme(url, "https")) return 0;
    TransferOptions options;
    options.connect_timeout_s = timeout_s;
    options.total_timeout_s = timeout_s;
    TransferHooks hooks;
    hooks.write = [](const char*, size_t) { return true; };
    TransferResult result = Transfer(url, options, hooks);
    // An HTTP error is still an answer; anything else without a status is none.
    if (result.ok() || result.status >= 400) return result.status;
    return 0;
}

}  // namespace vp
