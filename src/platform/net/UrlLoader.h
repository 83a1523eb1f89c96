#pragma once
// Loads https:// and file:// addresses on a small pool of worker threads
// (plain http is refused, see Transfer). Start() returns at once; the caller polls the request (a routine
// awaits it frame by frame). Pictures and sounds are decoded on the worker,
// so the main thread only uploads or plays the result.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/Transfer.h"
#include "platform/net/UrlRequest.h"

namespace vp {

class UrlLoader {
public:
    static constexpr int kWorkers = 2;

    // For a Picture, `hint` is the size it is shown at (see DecodeHint).
    static UrlRequestPtr Start(const std::string& url, UrlResult kind, DecodeHint hint = {});

    // Streams the body into `path` through a temporary file in the same
    // folder that is renamed into place only on success, so a failed or
    // canceled load never leaves a partial file. `onProgress` runs on the
    // worker thread and must not touch engine objects; `cancel` may be set
    // from any thread. `options`, when given, replaces the loader's options for this load
    // (a short time-out for a small file that the app waits for).
    static UrlRequestPtr StartToFile(const std::string& url, const std::string& path,
                                     std::function<void(uint64_t now, uint64_t total)> onProgress = {},
                                     std::shared_ptr<std::atomic<bool>> cancel = {},
                                     std::optional<TransferOptions> options = std::nullopt);

    // Time-outs and the size limit for loads started from now on.
    static void SetOptions(const TransferOptions& options);
    static TransferOptions Options();

    // Cancels every load, waits for the workers and frees them; a later
    // Start() brings up a new pool. Also done at exit.
    static void Shutdown();
    // Blocks until no request is queued or running, at most `seconds`; true
    // when idle. Fixed-step (headless) runs use it so that loads finish within
    // a frame, as they would on a device, instead of racing the fast clock.
    static bool WaitIdle(double seconds);
};

}  // namespace vp
