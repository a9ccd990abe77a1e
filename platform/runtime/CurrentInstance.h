#pragma once

namespace platform {

// The live instance of a service: the newest one constructed and not yet destroyed. Services
// nest (a test makes its own beside the game's), so when one goes, the role passes back to the
// newest one left, whatever order they go in.
template <class T>
class CurrentInstance {
public:
    static T* currentOrNull() { return top_; }

    CurrentInstance(const CurrentInstance&) = delete;
    CurrentInstance& operator=(const CurrentInstance&) = delete;

protected:
    CurrentInstance() : previous_(top_) { top_ = static_cast<T*>(this); }
    // For a stand-in that answers when no instance lives and never becomes current itself.
    struct Unlisted {};
    explicit CurrentInstance(Unlisted) : listed_(false) {}

    ~CurrentInstance() {
        if (!listed_) return;
        if (top_ && static_cast<CurrentInstance*>(top_) == this) {
            top_ = previous_;
            return;
        }
        for (CurrentInstance* c = top_; c; c = c->previous_)
            if (c->previous_ && static_cast<CurrentInstance*>(c->previous_) == this) {
                c->previous_ = previous_;
                break;
            }
    }

private:
    static inline T* top_ = nullptr;
    T* previous_ = nullptr;
    bool listed_ = true;
};

}  // namespace platform
