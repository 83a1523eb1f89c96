// http(s) transfers through libcurl, loaded at the first transfer: it and
// the libraries it brings (TLS, Kerberos, LDAP, SSH, ...) are a third of
// what the dynamic loader would otherwise map and bind before the first frame.
#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/log/Log.h"
#include "platform/net/HttpTransport.h"

namespace vp {
namespace {

// The functions this file calls, bound from the loaded library.
struct CurlApi {
    // Each field takes its type from curl's own header, so a call through the table is checked
    // like a direct call.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_version_info) version_info = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Stays all null until LoadCurl has succeeded. A call through it must come after
// EnsureCurlGlobalInit has returned true, since nothing here checks the pointers again.
CurlApi g_curl;
// Set after g_curlThread is written, so a reader that sees true may read the thread id without a
// lock.
std::atomic<bool> g_curlReady{false};
std::thread::id g_curlThread;

// F is deduced from the field, which gives the untyped address from dlsym the right signature. A
// false return stops the && chain in LoadCurl at the first missing name.
template <typename F>
bool Bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// The library's ABI name (its soname): stable since libcurl 7.16.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// Runs once, through EnsureCurlGlobalInit. A false return is remembered there, so a failed load is
// not tried again in this process.
bool LoadCurl() {
    // Kept for the process's life: handles and the global state live in it.
    void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // dlerror clears its message when read, so it is called once and the pointer kept; it can
        // also be null.
        const char* why = dlerror();
        Log::Error(std::string("Cannot load ") + kCurlLibrary + ": " + (why ? why : "not found") +
                   "; no transfer can be made");
        return false;
    }
    // Filled as a local copy, so a library that fails a later check never leaves g_curl half
    // bound.
    CurlApi a;
    const bool all = Bind(lib, "curl_global_init", a.global_init) && Bind(lib, "curl_version_info", a.version_info) &&
                     Bind(lib, "curl_easy_init", a.easy_init) && Bind(lib, "curl_easy_setopt", a.easy_setopt) &&
                     Bind(lib, "curl_easy_perform", a.easy_perform) &&
                     Bind(lib, "curl_easy_getinfo", a.easy_getinfo) &&
                     Bind(lib, "curl_easy_cleanup", a.easy_cleanup) &&
                     Bind(lib, "curl_easy_strerror", a.easy_strerror) &&
                     Bind(lib, "curl_slist_append", a.slist_append) &&
                     Bind(lib, "curl_slist_free_all", a.slist_free_all);
    if (!all) {
        Log::Error(std::string(kCurlLibrary) + " lacks a function the transfers need; no transfer can be made");
        return false;
    }
    // The set-up may run on whichever thread transfers first, beside others:
    // only a libcurl that declares its set-up thread-safe is used that way.
    const curl_version_info_data* v = a.version_info(CURLVERSION_NOW);
    if (!v || !(v->features & CURL_VERSION_THREADSAFE)) {
        Log::Error(std::string(kCurlLibrary) + " is older than 7.84 (its set-up is not thread-safe); no transfer can be made");
        return false;
    }
    // Has to succeed before the first easy_init, which would otherwise do the global set-up by
    // itself.
    if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        Log::Error("libcurl's set-up failed; no transfer can be made");
        return false;
    }
    g_curl = a;
    return true;
}

// The state of one transfer, on the stack of TransferHttp and handed to the three callbacks as
// their user pointer. The two flags record why a callback stopped the transfer, because libcurl's
// result code alone does not tell a full quota from a failed write.
struct HttpContext {
    TransferHooks* hooks = nullptr;
    uint64_t max_bytes = 0;
    uint64_t received = 0;
    bool too_large = false;
    bool canceled = false;
    std::string status_line;
};

// Any return value other than n makes libcurl stop with CURLE_WRITE_ERROR; both refusals here use
// that.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<HttpContext*>(user);
    size_t n = size * count;
    // Counted before the hook sees the data, so a chunk that crosses the limit is not written at
    // all. With max_bytes 1000 and 900 received, a chunk of 200 makes 1100 and stops the transfer;
    // a chunk of 100 makes exactly 1000 and passes.
    ctx->received += n;
    if (ctx->received > ctx->max_bytes) {
        ctx->too_large = true;
        return 0;
    }
    if (ctx->hooks->write && !ctx->hooks->write(data, n)) return 0;
    return n;
}

// libcurl calls this with one header line at a time. The data has no terminating zero, so the
// length bounds both the comparison and the copy.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<HttpContext*>(user);
    size_t n = size * count;
    // Each response after a redirect starts with a new status line; the
    // last one wins.
    if (n > 5 && std::strncmp(data, "HTTP/", 5) == 0) {
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        ctx->status_line = line;
    }
    return n;
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. The total is 0 while the
// length is unknown, so a hook must not divide by it unchecked; the upload counts are ignored.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* ctx = static_cast<HttpContext*>(user);
    if (ctx->hooks->progress &&
        !ctx->hooks->progress(uint64_t(now < 0 ? 0 : now), uint64_t(total < 0 ? 0 : total))) {
        ctx->canceled = true;
        return 1;
    }
    return 0;
}

// "HTTP/1.1 404 Not Found" -> "Not Found"; HTTP/2 sends no reason.
std::string ReasonPhrase(const std::string& status_line) {
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the phrase starts at 13. "HTTP/2
    // 404" has no second space and gives an empty string, as does the same line with a space at
    // its end.
    size_t a = status_line.find(' ');
    if (a == std::string::npos) return {};
    size_t b = status_line.find(' ', a + 1);
    if (b == std::string::npos) return {};
    return status_line.substr(b + 1);
}

}  // namespace

// Blocks the calling thread until the transfer ends, and the hooks run on that thread meanwhile.
// On success the kind and error of the result keep their defaults and only the status is filled
// in.
TransferResult TransferHttp(const std::string& url, const TransferOptions& options, TransferHooks& hooks,
                            PlainHttp plain, const PostBody* post) {
    TransferResult result;
    CURL* curl = EnsureCurlGlobalInit() ? g_curl.easy_init() : nullptr;
    if (!curl) {
        result.kind = UrlErrorKind::Failed;
        result.error = "Cannot start a transfer";
        return result;
    }
    HttpContext ctx;
    ctx.hooks = &hooks;
    ctx.max_bytes = options.max_bytes;
    // libcurl writes here during the transfer, so it must outlive easy_perform. The zero at the
    // start lets errbuf[0] tell whether a detailed message was written.
    char errbuf[CURL_ERROR_SIZE] = {0};
    g_curl.easy_setopt(curl, CURLOPT_URL, url.c_str());
    // A redirect to plain http would carry the body (or the answer) in the
    // clear: libcurl refuses to follow it.
    const char* protocols = plain == PlainHttp::AllowedForStatusOnly ? "http,https" : "https";
    g_curl.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    // The list above governs the URL given, this one the addresses that redirects lead to.
    g_curl.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    g_curl.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    g_curl.easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    g_curl.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate's name match the host; the option above checks only who signed
    // it.
    g_curl.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_file.empty()) g_curl.easy_setopt(curl, CURLOPT_CAINFO, options.ca_file.c_str());
    g_curl.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs must not use signals on worker threads
    // Seconds become milliseconds: 30 turns into 30000. libcurl takes 0 as its own default for
    // connecting, and as no limit for the total below.
    g_curl.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options.connect_timeout_s * 1000));
    g_curl.easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(options.total_timeout_s * 1000));
    // The two values only work as a pair: a transfer slower than the limit for that many seconds
    // is stopped. It ends with CURLE_OPERATION_TIMEDOUT, so it is reported as timed out.
    if (options.low_speed_bytes > 0 && options.low_speed_time_s > 0) {
        g_curl.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.low_speed_bytes);
        g_curl.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.low_speed_time_s);
    }
    // Refuses a response whose declared length is too large before its body arrives. OnBody still
    // has to count, since a server need not declare a length.
    g_curl.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.max_bytes));
    g_curl.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    g_curl.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    g_curl.easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);
    g_curl.easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    g_curl.easy_setopt(curl, CURLOPT_HEADERDATA, &ctx);
    g_curl.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    g_curl.easy_setopt(curl, CURLOPT_XFERINFODATA, &ctx);
    // Progress calls are off by default; without this OnProgress would not run and the hook could
    // not cancel.
    g_curl.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    g_curl.easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    // libcurl keeps a pointer to this list, not a copy, so it is freed only after the handle is
    // gone. Without a post it stays null, which slist_free_all accepts.
    curl_slist* headers = nullptr;
    if (post) {
        headers = g_curl.slist_append(headers, ("Content-Type: " + post->content_type).c_str());
        g_curl.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // With the size given, the body may contain zero bytes; libcurl would otherwise measure it
        // with strlen.
        g_curl.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(post->data.size()));
        // The body is not copied, so the caller's post must stay unchanged until easy_perform
        // returns.
        g_curl.easy_setopt(curl, CURLOPT_POSTFIELDS, post->data.data());
        // A redirected POST must stay a POST rather than turn into a GET.
        g_curl.easy_setopt(curl, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
        // A PUT uses the same body set-up as a POST and changes only the method word.
        if (post->put) g_curl.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    }

    CURLcode rc = g_curl.easy_perform(curl);
    long status = 0;
    // Must come before easy_cleanup, which frees the handle. The status stays 0 when no response
    // arrived.
    g_curl.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    g_curl.easy_cleanup(curl);
    g_curl.slist_free_all(headers);
    result.status = status;

    // The flags are tested before the general codes: an oversized body also ends in
    // CURLE_WRITE_ERROR, and would otherwise be reported as a response that could not be stored.
    if (ctx.canceled || rc == CURLE_ABORTED_BY_CALLBACK) {
        result.kind = UrlErrorKind::Canceled;
        result.error = "Request canceled";
    } else if (ctx.too_large || rc == CURLE_FILESIZE_EXCEEDED) {
        result.kind = UrlErrorKind::Failed;
        result.error = "Response too large";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        result.kind = UrlErrorKind::TimedOut;
        result.error = std::string("Request timed out: ") + (errbuf[0] ? errbuf : g_curl.easy_strerror(rc));
    } else if (rc == CURLE_WRITE_ERROR) {
        result.kind = UrlErrorKind::Failed;
        result.error = "Cannot store the response";
    } else if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
        // The only protocol left out is plain http, reached by a redirect.
        Log::Warning("Refused a redirect to a plain-http address: only https is followed");
        result.kind = UrlErrorKind::Failed;
        result.error = "Redirected to a plain-http address: refused";
    } else if (rc != CURLE_OK) {
        result.kind = UrlErrorKind::Failed;
        result.error = errbuf[0] ? errbuf : g_curl.easy_strerror(rc);
    } else if (status >= 400) {
        // An error status still leaves rc at CURLE_OK, so the body of the error page has already
        // gone through the write hook by now.
        result.kind = (status == 404 || status == 410) ? UrlErrorKind::NotFound : UrlErrorKind::Failed;
        std::string reason = ReasonPhrase(ctx.status_line);
        result.error = "HTTP error " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
    }
    return result;
}

// Threads that arrive during the first call wait in call_once until the load is over, so loaded
// and g_curl are settled when any of them returns.
bool EnsureCurlGlobalInit() {
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        loaded = LoadCurl();
        g_curlThread = std::this_thread::get_id();
        g_curlReady = loaded;
    });
    return loaded;
}

// Does not start the load itself: the answer is empty until a set-up has succeeded, and stays
// empty if it failed.
std::optional<std::thread::id> CurlGlobalInitThread() {
    if (!g_curlReady) return std::nullopt;
    return g_curlThread;
}

}  // namespace vp
