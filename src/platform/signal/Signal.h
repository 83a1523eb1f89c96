#pragma once
// The one way to connect a callback to a notification (a button's click, a
// value change, a push message, the return to the foreground). Every
// listener is connected with its owners, the objects its callback uses: it
// runs only while all of them live, and once one is gone it is skipped and
// dropped, so a handler can never run on a freed component. Listeners run
// in the order they were connected; one connected or disconnected while the
// signal fires takes effect from the next time.
#include <initializer_list>
#include <memory>
#include <functional>
#include <utility>
#include <vector>

namespace vp {

// What a listener belongs to: anything held by a shared_ptr (a component or
// an object, by its pointer; a service object by its shared_ptr). A null or
// already freed owner never lets its listener run.
class SignalOwner {
public:
    template <class T>
    SignalOwner(const std::shared_ptr<T>& p) : weak_(p) {}
    template <class T>
    SignalOwner(const std::weak_ptr<T>& p) : weak_(p) {}
    template <class T>
        requires requires(T* t) { t->weak_from_this(); }
    SignalOwner(T* p) {
        if (p) weak_ = p->weak_from_this();
    }

    bool gone() const { return weak_.expired(); }
    std::shared_ptr<const void> lock() const { return weak_.lock(); }

private:
    std::weak_ptr<const void> weak_;
};

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for Disconnect.
    int Connect(SignalOwner owner, Listener fn) { return Connect({owner}, std::move(fn)); }
    int Connect(std::initializer_list<SignalOwner> owners, Listener fn) {
        entries_.push_back({next_, std::vector<SignalOwner>(owners), std::move(fn)});
        return next_++;
    }
    void Disconnect(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void DisconnectAll() { entries_.clear(); }
    // Listeners whose owners all still live.
    size_t size() const {
        size_t n = 0;
        for (auto& e : entries_) n += e.Alive() ? 1 : 0;
        return n;
    }

    void Emit(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return !e.Alive(); });
        auto copy = entries_;
        std::vector<std::shared_ptr<const void>> hold;
        for (auto& e : copy) {
            // Hold the owners for the call, so none can go away under it.
            hold.clear();
            bool alive = true;
            for (auto& o : e.owners) {
                hold.push_back(o.lock());
                alive = alive && hold.back();
            }
            if (alive && e.fn) e.fn(args...);
        }
    }

    // The earlier names of the calls that connect nothing.
    void RemoveAllListeners() { DisconnectAll(); }
    size_t listenerCount() const { return size(); }
    void Invoke(Args... args) { Emit(args...); }
    void Unsubscribe(int id) { Disconnect(id); }
    void Clear() { DisconnectAll(); }

private:
    struct Entry {
        int id;
        std::vector<SignalOwner> owners;
        Listener fn;
        bool Alive() const {
            for (auto& o : owners)
                if (o.gone()) return false;
            return true;
        }
    };
    std::vector<Entry> entries_;
    int next_ = 1;
};

}  // namespace vp
