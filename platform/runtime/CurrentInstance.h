#pragma once

namespace platform {

// The live instance of a service: the newest one constructed and not yet destroyed. Services
// nest (a test makes its own beside the game's), so when one goes, the role passes back to the
// newest one left, whatever order they go in.
template <class T>
class CurrentInstance {
public:
    // Cast only here, once the derived object is whole (not in the base's constructor).
    static T* currentOrNull() { return static_cast<T*>(top_); }

    CurrentInstance(const CurrentInstance&) = delete;
    CurrentInstance& operator=(const CurrentInstance&) = delete;

protected:
    CurrentInstance() : previous_(top_) { top_ = this; }
    // For a stand-in that answers when no instance lives and never becomes current itself.
    struct Unlisted {};
    explicit CurrentInstance(Unlisted) : listed_(false) {}

    ~CurrentInstance() {
        if (!listed_) return;
        if (top_ == this) {
            top_ = previous_;
            return;
        }
        for (CurrentInstance* c = top_; c; c = c->previous_)
            if (c->previous_ == this) {
                c->previous_ = previous_;
                break;
            }
    }

private:
    static inline CurrentInstance* top_ = nullptr;
    CurrentInstance* previous_ = nullptr;
    bool listed_ = true;
};

}  // namespace platform
