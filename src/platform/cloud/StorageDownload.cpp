// Storage object addresses and the download task over the URL loader.
#include "platform/cloud/StorageDownload.h"
#include "platform/host/Host.h"

#include "platform/net/FileUrl.h"
#include "platform/net/UrlLoader.h"

namespace vp {
namespace {

// Keeps the name to a single path segment. ".." is refused anywhere, so even "a..b.png" fails;
// bytes from 0x80 up, as in UTF-8 text, pass.
bool IsSafeObjectName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

// A refused address or name is recorded in error_ and leaves url_ empty; the caller learns of it
// from the task that DownloadToFile returns.
StorageReference::StorageReference(std::string bucketUrl, std::string objectName) {
    if (bucketUrl.empty()) {
        error_ = "No storage bucket address set";
        return;
    }
    // Plain http only for a page's own origin, the channel its code came through.
    if (HasScheme(bucketUrl, "http") && !Host::IsPageOrigin(bucketUrl)) {
        error_ = "Storage bucket address refused: only https or a file:// folder is used";
        return;
    }
    if (!HasScheme(bucketUrl, "file") && !HasScheme(bucketUrl, "https") && !Host::IsPageOrigin(bucketUrl)) {
        error_ = "Unsupported storage bucket address (https or file:// only)";
        return;
    }
    if (!IsSafeObjectName(objectName)) {
        error_ = "Invalid storage object name: " + objectName;
        return;
    }
    while (!bucketUrl.empty() && bucketUrl.back() == '/') bucketUrl.pop_back();
    url_ = bucketUrl + "/" + PercentEncode(objectName, false);
}

DownloadTaskPtr StorageReference::DownloadToFile(const std::string& localPath,
                                                 std::function<void(double)> onProgress,
                                                 std::shared_ptr<CancelToken> cancel) const {
    auto task = std::make_shared<DownloadTask>();
    task->url_ = url_;
    if (!IsValid()) {
        // With no request_ the task counts as done and faulted from the start, so callers can
        // treat a refused reference like a failed transfer.
        task->early_error_ = error_;
        return task;
    }
    std::function<void(uint64_t, uint64_t)> progress;
    if (onProgress) {
        progress = [onProgress = std::move(onProgress)](uint64_t now, uint64_t total) {
            // Without a known total there is no fraction to report and the division would be by
            // zero, so the callback is skipped; 25 of 100 bytes reports 0.25.
            if (total > 0) onProgress(double(now) / double(total));
        };
    }
    task->request_ = UrlLoader::StartToFile(url_, localPath, std::move(progress),
                                            cancel ? cancel->flag_ : nullptr, options_);
    return task;
}

// The first limit set copies the loader's options of that moment into this reference. From then on
// SetTimeout and SetMaxBytes change that copy, so they add up, and later changes to the loader's
// options do not reach it.
void StorageReference::SetTimeout(double totalSeconds) {
    TransferOptions options = options_ ? *options_ : UrlLoader::Options();
    options.total_timeout_s = totalSeconds;
    options_ = options;
}

void StorageReference::SetMaxBytes(uint64_t bytes) {
    TransferOptions options = options_ ? *options_ : UrlLoader::Options();
    options.max_bytes = bytes;
    options_ = options;
}

bool DownloadTask::IsDone() const { return !request_ || request_->IsDone(); }

bool DownloadTask::IsCompletedSuccessfully() const {
    return request_ && request_->IsDone() && request_->ErrorKind() == UrlErrorKind::None;
}

bool DownloadTask::IsCanceled() const {
    return request_ && request_->IsDone() && request_->ErrorKind() == UrlErrorKind::Canceled;
}

// A finished task is exactly one of successful, canceled or faulted. One that never got a request
// is faulted, as the other two need a request.
bool DownloadTask::IsFaulted() const { return IsDone() && !IsCompletedSuccessfully() && !IsCanceled(); }

// Empty while the download still runs as well as after a success, so an empty text alone does not
// prove completion.
std::string DownloadTask::Exception() const {
    if (!request_) return early_error_;
    if (!request_->IsDone()) return {};
    switch (request_->ErrorKind()) {
        case UrlErrorKind::None: return {};
        case UrlErrorKind::NotFound: return "Object not found: " + url_;
        case UrlErrorKind::Canceled: return "Download canceled: " + url_;
        default: return "Download failed: " + url_ + ": " + request_->Error();
    }
}

// A task without a request reports 1, in keeping with IsDone being true for it.
float DownloadTask::Progress() const { return request_ ? request_->Progress() : 1.f; }

}  // namespace vp
