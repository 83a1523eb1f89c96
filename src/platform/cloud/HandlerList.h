#pragma once
// A list of callbacks for one kind of notification, as the cloud SDKs
// offer them ("+=" on an event). Handlers are called in the order they
// were subscribed; one added or removed during a call takes effect from the
// next notification.
#include <functional>
#include <utility>
#include <vector>

namespace vp {

template <class... Args>
class HandlerList {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Unsubscribe.
    int Subscribe(Handler handler) {
        handlers_.push_back({next_id_, std::move(handler)});
        return next_id_++;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (const auto& e : copy)
            if (e.handler) e.handler(args...);
    }
    size_t size() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int next_id_ = 1;
};

}  // namespace vp
