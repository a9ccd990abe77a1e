#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// Anything a weak handle can point at. The token dies when the thing is destroyed (or its
// destruction is requested), so every Ref to it reads as empty from then on.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    virtual ~Lifetime() = default;

    std::weak_ptr<void> lifeToken() const { return token_; }
    bool alive() const { return token_ != nullptr; }

protected:
    void endLife() { token_.reset(); }

private:
    std::shared_ptr<void> token_;
};

// A weak handle to a scene object or component: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    void reset(T* target = nullptr) {
        if (target && static_cast<const Lifetime*>(target)->alive()) {
            ptr_ = target;
            token_ = static_cast<const Lifetime*>(target)->lifeToken();
        } else {
            ptr_ = nullptr;
            token_.reset();
        }
    }

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

// Wraps a callback so that it does nothing once its receiver is gone. Used for everything that
// calls back later: ad events, rewarded-video actions, timers, background loads.
template <class T, class F>
auto guarded(T* receiver, F&& fn) {
    return [ref = Ref<T>(receiver), fn = std::forward<F>(fn)](auto&&... args) mutable {
        if (T* r = ref.get()) std::invoke(fn, *r, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace platform
