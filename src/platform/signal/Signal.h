#pragma once
// The one way to connect a callback to a notification (a button's click, a
// value change, a push message, the return to the foreground). A listener
// connected with an owner runs only while its owner lives: once the owner is
// gone it is skipped and dropped, so a handler that captures its component
// can never run on a freed one. Listeners run in the order they were
// connected; one connected or disconnected while the signal fires takes
// effect from the next time.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vp {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    // `owner` is anything held by a shared_ptr (a component through
    // weak_from_this, a service object). Returns an id for Disconnect.
    int Connect(std::weak_ptr<const void> owner, Listener fn) {
        entries_.push_back({next_, true, std::move(owner), std::move(fn)});
        return next_++;
    }
    template <class T>
    int Connect(const std::shared_ptr<T>& owner, Listener fn) {
        return Connect(std::weak_ptr<const void>(owner), std::move(fn));
    }
    // A listener that lives as long as the signal (it belongs to the object
    // that holds the signal, such as a control's own look).
    int ConnectForever(Listener fn) {
        entries_.push_back({next_, false, {}, std::move(fn)});
        return next_++;
    }
    void Disconnect(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void DisconnectAll() { entries_.clear(); }
    // Listeners whose owner still lives (or that have none).
    size_t size() const {
        size_t n = 0;
        for (auto& e : entries_) n += e.Alive() ? 1 : 0;
        return n;
    }

    void Emit(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return !e.Alive(); });
        auto copy = entries_;
        for (auto& e : copy) {
            // Hold the owner for the call, so it cannot go away under it.
            auto hold = e.owned ? e.owner.lock() : nullptr;
            if (e.owned && !hold) continue;
            if (e.fn) e.fn(args...);
        }
    }

    // The earlier names, kept for the many call sites of the controls and
    // the cloud clients: an ownerless listener belongs to the signal's holder.
    void AddListener(Listener fn) { ConnectForever(std::move(fn)); }
    void RemoveAllListeners() { DisconnectAll(); }
    size_t listenerCount() const { return size(); }
    void Invoke(Args... args) { Emit(args...); }
    int Subscribe(Listener fn) { return ConnectForever(std::move(fn)); }
    void Unsubscribe(int id) { Disconnect(id); }
    void Clear() { DisconnectAll(); }

private:
    struct Entry {
        int id;
        bool owned;
        std::weak_ptr<const void> owner;
        Listener fn;
        bool Alive() const { return !owned || !owner.expired(); }
    };
    std::vector<Entry> entries_;
    int next_ = 1;
};

}  // namespace vp
