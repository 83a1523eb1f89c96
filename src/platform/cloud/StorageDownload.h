#pragma once
// Cloud-storage downloads: an object of a bucket saved to a local file as a
// task that the main thread polls. The bucket address is a file:// folder or
// an https prefix (plain http is refused); the object's address is the bucket address, "/" and the
// escaped object name. The file appears only when the whole object has
// arrived, so a failed or canceled download leaves no partial file.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/UrlRequest.h"

namespace vp {

// Handed to a download so that another part of the app can stop it.
class CancelToken {
public:
    void Cancel() { flag_->store(true); }
    bool IsCancellationRequested() const { return flag_->load(); }

private:
    friend class StorageReference;
    std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

// The state of one download. As with the tasks of the service's own SDK,
// "completed" means ended in any way; ask IsCompletedSuccessfully(),
// IsFaulted() or IsCanceled() for how.
class DownloadTask {
public:
    bool IsDone() const;
    bool IsCompleted() const { return IsDone(); }
    bool IsCompletedSuccessfully() const;
    bool IsFaulted() const;
    bool IsCanceled() const;
    // Why the task faulted or was canceled; names the object's address.
    std::string Exception() const;
    // 0..1 while the size is known, 1 once done.
    float Progress() const;

private:
    friend class StorageReference;
    std::string url_;
    UrlRequestPtr request_;   // null when the task failed before starting
    std::string early_error_;
};

using DownloadTaskPtr = std::shared_ptr<DownloadTask>;

class StorageReference {
public:
    StorageReference(std::string bucketUrl, std::string objectName);

    // False for names that could leave the bucket ("..", '/', '\\',
    // control characters, empty) and for bucket addresses that are not
    // file://, http:// or https://.
    bool IsValid() const { return error_.empty(); }
    // The object's full address; empty when not valid.
    const std::string& Url() const { return url_; }

    // A whole-download time-out of its own instead of the loader's (which
    // suits large packs); the low-speed limit stays.
    void SetTimeout(double totalSeconds);
    // The largest object accepted; a larger one fails the download
    // ("too large") and leaves no file.
    void SetMaxBytes(uint64_t bytes);

    // `onProgress` gets the fraction done, on the download's worker thread
    // (it must not touch engine objects); it may be empty. `cancel` may be
    // null. An invalid reference gives a task that is already faulted.
    DownloadTaskPtr DownloadToFile(const std::string& localPath, std::function<void(double)> onProgress,
                                   std::shared_ptr<CancelToken> cancel) const;

private:
    std::string url_;
    std::string error_;
    std::optional<TransferOptions> options_;
};

}  // namespace vp
