// Accessors of a URL load's shared state.
#include "platform/net/UrlRequest.h"

namespace vp {

// Hands a load's results from the worker to its readers without a lock. Each getter checks IsDone
// first and gives an empty value until then; Finish sets that flag last, which makes the earlier
// writes visible.
UrlRequest::UrlRequest(std::string url, UrlResult kind) : url_(std::move(url)), kind_(kind) {}

std::string UrlRequest::Error() const { return IsDone() ? result_.error : std::string(); }

UrlErrorKind UrlRequest::ErrorKind() const { return IsDone() ? result_.kind : UrlErrorKind::None; }

long UrlRequest::Status() const { return IsDone() ? result_.status : 0; }

const std::vector<uint8_t>& UrlRequest::Bytes() const {
    // Static, because the getter returns a reference that must outlive the call.
    static const std::vector<uint8_t> kEmpty;
    return IsDone() ? bytes_ : kEmpty;
}

std::string UrlRequest::Text() const {
    const auto& b = Bytes();
    // Bytes EF BB BF 68 69 give "hi"; bodies under three bytes are not inspected.
    size_t skip = (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) ? 3 : 0;
    return std::string(b.begin() + long(skip), b.end());
}

const std::optional<Image>& UrlRequest::Picture() const {
    static const std::optional<Image> kNone;
    return IsDone() ? picture_ : kNone;
}

AudioClipPtr UrlRequest::Sound() const { return IsDone() ? sound_ : nullptr; }

void UrlRequest::Finish(TransferResult result) {
    result_ = std::move(result);
    progress_.store(1.f, std::memory_order_relaxed);
    // The release pairs with the acquire in IsDone, so nothing may be written to the results after
    // it.
    done_.store(true, std::memory_order_release);
}

}  // namespace vp
