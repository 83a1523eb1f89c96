#pragma once
// The shared state of one URL load. A worker thread fills it and then sets
// the done flag; the main thread polls IsDone() and Progress() and reads the
// results once done. Results read before then are empty.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/image/Image.h"
#include "platform/net/Transfer.h"

namespace vp {

enum class UrlResult { Bytes, Text, Picture, Sound };

class UrlRequest {
public:
    UrlRequest(std::string url, UrlResult kind);

    const std::string& Url() const { return url_; }
    UrlResult Kind() const { return kind_; }

    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // 0..1; stays 0 while the size is unknown and is 1 once done.
    float Progress() const { return progress_.load(std::memory_order_relaxed); }
    // Empty while running and after success.
    std::string Error() const;
    UrlErrorKind ErrorKind() const;
    // HTTP status of the final response; 0 for file:// and failed connections.
    long Status() const;

    // The body, also kept for Picture and Sound loads and for HTTP errors.
    const std::vector<uint8_t>& Bytes() const;
    // The body as text, without a leading UTF-8 byte-order mark.
    std::string Text() const;
    // Decoded on the worker; empty when the kind is not Picture or on error.
    const std::optional<Image>& Picture() const;
    // Decoded on the worker and named after the file's base name.
    AudioClipPtr Sound() const;

    // Ends the load soon with the error "Request canceled"; harmless when
    // already done.
    void Cancel() { cancel_.store(true, std::memory_order_relaxed); }
    bool IsCancelRequested() const { return cancel_.load(std::memory_order_relaxed); }

private:
    friend class UrlLoader;
    friend class UrlLoaderPool;

    // Set before the request is queued; read only by the worker.
    std::string target_path_;  // when set, the body goes to this file instead of memory
    std::function<void(uint64_t, uint64_t)> on_progress_;
    std::shared_ptr<std::atomic<bool>> external_cancel_;
    DecodeHint hint_;

    bool CancelRequested() const {
        return IsCancelRequested() || (external_cancel_ && external_cancel_->load());
    }
    void Finish(TransferResult result);

    const std::string url_;
    const UrlResult kind_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    std::atomic<float> progress_{0.f};
    // Written by the worker before done_ is released, read-only afterwards.
    TransferResult result_;
    std::vector<uint8_t> bytes_;
    std::optional<Image> picture_;
    AudioClipPtr sound_;
};

using UrlRequestPtr = std::shared_ptr<UrlRequest>;

}  // namespace vp
