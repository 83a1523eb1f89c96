#pragma once
// One blocking transfer of an address's body, shared by the URL loader, the
// storage download, the senders and the probe: libcurl for https:// (and
// http:// for the probe alone), direct reads for file://. Runs on whatever
// thread calls it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace vp {

enum class UrlErrorKind { None, NotFound, Canceled, TimedOut, Failed };

struct TransferOptions {
    double connect_timeout_s = 15;
    double total_timeout_s = 600;
    // A stalled server ends the transfer: under this many bytes a second for
    // this many seconds counts as timed out (http(s) only).
    long low_speed_bytes = 1024;
    long low_speed_time_s = 15;
    // Bodies larger than this are refused rather than filling memory or disk.
    uint64_t max_bytes = uint64_t(1) << 30;
    // PEM file of the authorities HTTPS peers are verified against; empty
    // means the system's store. Verification itself is never switched off.
    std::string ca_file;
};

// Whether a transfer may use plain http. Only a request that carries no data
// either way (the connectivity probe reads nothing but a status) may;
// everything else is https or a file:// folder.
enum class PlainHttp { Refused, AllowedForStatusOnly };

// The error text of a refused plain-http address. It names no address: one
// may carry a key.
extern const char* const kPlainHttpRefused;

struct TransferHooks {
    // Receives the body in pieces; false aborts the transfer.
    std::function<bool(const char* data, size_t size)> write;
    // Bytes so far and total (0 when unknown); false cancels.
    std::function<bool(uint64_t now, uint64_t total)> progress;
};

struct TransferResult {
    UrlErrorKind kind = UrlErrorKind::None;
    long status = 0;    // HTTP status of the last response; 0 for file://
    std::string error;  // empty on success
    bool ok() const { return kind == UrlErrorKind::None; }
};

// HTTP statuses of 400 and above are failures whose error names the status;
// 404 and 410 count as NotFound. An http:// address is refused (a log line
// says so) unless `plain` allows it, and redirects lead only to https (or,
// where plain http is allowed, to http).
TransferResult Transfer(const std::string& url, const TransferOptions& options, TransferHooks& hooks,
                        PlainHttp plain = PlainHttp::Refused);

// Sends `body` to an https address (http is refused: POSTs carry data); the
// answer's body goes to the hooks.
TransferResult HttpPost(const std::string& url, const std::string& body, const std::string& contentType,
                        const TransferOptions& options, TransferHooks& hooks);

// PUTs `body` to an https address (http is refused: PUTs carry user data).
TransferResult HttpPut(const std::string& url, const std::string& body, const std::string& contentType,
                       const TransferOptions& options, TransferHooks& hooks);

// Loads libcurl and does its global set-up, once per process, on whichever
// thread transfers first (the others wait for it); false when libcurl cannot
// be loaded or does not declare that set-up thread-safe (before 7.84), and
// then every transfer fails with a log line. The start loads no libcurl.
bool EnsureCurlGlobalInit();
// The thread that did the set-up; empty before it or when it failed.
std::optional<std::thread::id> CurlGlobalInitThread();

}  // namespace vp
