// Blocking transfers: the system's http(s) transport (HttpTransport.h), plain
// reads for file://.
#include "platform/net/Transfer.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/log/Log.h"
#include "platform/net/FileUrl.h"
#include "platform/net/HttpTransport.h"
#include "platform/host/Host.h"

namespace vp {
namespace {

// Picks the route for an address by its scheme and reports every outcome as a TransferResult.
// Transfer hands https, and http where it is permitted, to TransferHttp, reads file addresses
// itself, and refuses the rest. HttpPost and HttpPut accept https alone and wrap the body for the
// same TransferHttp call. On the file route the hooks run on the calling thread: `write` takes the
// data and `progress` can stop the read. No state is shared between calls here.
TransferResult Refused() {
    // Said each time, so a parent or a test sees why nothing came; without
    // the address, which may carry a key.
    Log::Warning(kPlainHttpRefused);
    TransferResult result;
    result.kind = UrlErrorKind::Failed;
    result.error = kPlainHttpRefused;
    return result;
}

// Reads a local file in blocks and passes them to the hooks as a download would. The status stays
// 0 throughout, so callers tell outcomes apart by `kind`.
TransferResult TransferFile(const std::string& url, const TransferOptions& options,
                            TransferHooks& hooks) {
    TransferResult result;
    auto fail = [&](UrlErrorKind kind, std::string text) {
        result.kind = kind;
        result.error = std::move(text);
        return result;
    };
    std::string why;
    auto path = FileUrlToPath(url, &why);
    if (!path) return fail(UrlErrorKind::Failed, why);

    struct stat st {};
    if (::stat(path->c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is itself a file, so the target cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR) return fail(UrlErrorKind::NotFound, "File not found: " + *path);
        return fail(UrlErrorKind::Failed, "Cannot open file: " + *path + ": " + std::strerror(errno));
    }
    // Directories, pipes and devices would block or never end.
    if (!S_ISREG(st.st_mode)) return fail(UrlErrorKind::Failed, "Not a regular file: " + *path);
    uint64_t total = uint64_t(st.st_size);
    // Checked before opening, so an oversized file delivers no bytes at all. A file of exactly
    // max_bytes passes.
    if (total > options.max_bytes) return fail(UrlErrorKind::Failed, "File too large: " + *path);

    FILE* f = std::fopen(path->c_str(), "rb");
    if (!f) return fail(UrlErrorKind::Failed, "Cannot open file: " + *path + ": " + std::strerror(errno));
    char buf[64 * 1024];
    uint64_t done = 0;
    // Gives the caller a chance to cancel before the first read. For an empty file it is the sole
    // progress call, with 0 and 0.
    if (hooks.progress && !hooks.progress(0, total)) {
        std::fclose(f);
        return fail(UrlErrorKind::Canceled, "Request canceled");
    }
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n > 0) {
            done += n;
            // The size from stat can be out of date if the file grows during the read, so the
            // limit is also held against the bytes really read, before they reach `write`.
            if (done > options.max_bytes) {
                std::fclose(f);
                return fail(UrlErrorKind::Failed, "File too large: " + *path);
            }
            // A refused write is a failure, while a refusal from `progress` below is a
            // cancellation; callers see the difference in `kind`.
            if (hooks.write && !hooks.write(buf, n)) {
                std::fclose(f);
                return fail(UrlErrorKind::Failed, "Cannot store the response");
            }
            if (hooks.progress && !hooks.progress(done, total)) {
                std::fclose(f);
                return fail(UrlErrorKind::Canceled, "Request canceled");
            }
        }
        // A short block means the end or an error, which ferror tells apart below. A file of
        // 150000 bytes comes as 65536, 65536 and 18928; one of exactly 65536 needs a second, empty
        // read to end.
        if (n < sizeof buf) break;
    }
    bool read_error = std::ferror(f) != 0;
    std::fclose(f);
    // Pieces may already have gone to `write` by now, so the receiver must drop them when the
    // result is a failure.
    if (read_error) return fail(UrlErrorKind::Failed, "Cannot read file: " + *path);
    return result;
}

}  // namespace

const char* const kPlainHttpRefused = "Refused a plain-http address: data travels over https only";

TransferResult Transfer(const std::string& url, const TransferOptions& options, TransferHooks& hooks,
                        PlainHttp plain) {
    // `plain` is passed on even for https, because it also governs where redirects may lead.
    if (HasScheme(url, "https")) return TransferHttp(url, options, hooks, plain);
    if (HasScheme(url, "http")) {
        // The page's own origin is the channel the app's code itself came
        // through: its files (the sample pack) are fetched from there too.
        if (plain == PlainHttp::AllowedForStatusOnly || Host::IsPageOrigin(url))
            return TransferHttp(url, options, hooks, plain);
        return Refused();
    }
    if (HasScheme(url, "file")) return TransferFile(url, options, hooks);
    TransferResult result;
    result.kind = UrlErrorKind::Failed;
    result.error = "Unsupported address (https or file:// only)";
    return result;
}

TransferResult HttpPost(const std::string& url, const std::string& body, const std::string& contentType,
                        const TransferOptions& options, TransferHooks& hooks) {
    if (HasScheme(url, "http")) return Refused();
    if (!HasScheme(url, "https")) {
        TransferResult result;
        result.kind = UrlErrorKind::Failed;
        result.error = "Unsupported address for a POST";
        return result;
    }
    // PostBody holds references, not copies: `body` and `contentType` must live until TransferHttp
    // returns.
    PostBody post{body, contentType};
    return TransferHttp(url, options, hooks, PlainHttp::Refused, &post);
}

TransferResult HttpPut(const std::string& url, const std::string& body, const std::string& contentType,
                       const TransferOptions& options, TransferHooks& hooks) {
    if (HasScheme(url, "http")) return Refused();
    if (!HasScheme(url, "https")) {
        TransferResult result;
        result.kind = UrlErrorKind::Failed;
        result.error = "Refused: a PUT needs an https address";
        return result;
    }
    // The third field turns the request from a POST into a PUT; all else matches HttpPost.
    PostBody put{body, contentType, true};
    return TransferHttp(url, options, hooks, PlainHttp::Refused, &put);
}

}  // namespace vp
