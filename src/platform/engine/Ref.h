#pragma once
// A weak reference to an engine object or component. It reads as empty once
// its target has been destroyed (at the end of the frame of the Destroy call),
// which is how app code asks "does this object still exist?".
#include <memory>

namespace vp {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::weak_ptr<void> life, T* ptr) : life_(std::move(life)), ptr_(ptr) {}
    template <class U>
    Ref(const Ref<U>& o) : life_(o.life()), ptr_(o.raw()) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    void reset() { life_.reset(); ptr_ = nullptr; }

    const std::weak_ptr<void>& life() const { return life_; }
    T* raw() const { return ptr_; }

private:
    std::weak_ptr<void> life_;
    T* ptr_ = nullptr;
};

}  // namespace vp
