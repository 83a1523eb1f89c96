// The blocking probe GET.
#include "platform/net/HttpGet.h"

#include "platform/net/FileUrl.h"
#include "platform/net/Transfer.h"
#include "platform/net/UrlLoader.h"

namespace vp {

long HttpGetStatus(const std::string& url, double timeout_s, const std::atomic<bool>* cancel) {
    if (!HasScheme(url, "http") && !HasScheme(url, "https")) return 0;
    // The loader's authorities (the ca_file setting) also vouch for the probe.
    TransferOptions options = UrlLoader::Options();
    options.connect_timeout_s = timeout_s;
    options.total_timeout_s = timeout_s;
    TransferHooks hooks;
    hooks.write = [cancel](const char*, size_t) { return !cancel || !cancel->load(); };
    if (cancel) hooks.progress = [cancel](uint64_t, uint64_t) { return !cancel->load(); };
    // The probe sends nothing and reads only the status: plain http may do.
    TransferResult result = Transfer(url, options, hooks, PlainHttp::AllowedForStatusOnly);
    // An HTTP error is still an answer; anything else without a status is none.
    if (result.ok() || result.status >= 400) return result.status;
    return 0;
}

}  // namespace vp
