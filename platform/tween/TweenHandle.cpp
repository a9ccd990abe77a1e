/*
 * Configures and cancels a tween whose record lives in the engine. The handle holds just a weak
 * engine reference and an id, and each setter looks the record up afresh, so a record pointer is
 * never kept from one call to the next. Setters return a copy of the handle whether or not the
 * record was found, which keeps a chain going. Tweens that finished at creation have already had
 * their end applied, so a later delay or ease in the chain has to redo that work.
 */
#include "TweenHandle.h"

#include <cmath>

#include "TweenEngine.h"

namespace platform::tween {

TweenHandle::TweenHandle(TweenEngine& engine, uint64_t id) : engine_(&engine), id_(id) {}

TweenHandle TweenHandle::setDelay(float seconds) const {
    TweenEngine* e = engine_.get();
    if (!e) return *this;
    TweenEngine::Record* r = e->find(id_);
    if (!r) return *this;
    // NaN, infinite, zero and negative delays all become 0, and a delay of 0 leaves a tween that
    // finished at creation finished.
    const float delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
    if (r->finishedAtCreation && r->fresh && delay > 0) {
        // It jumped to its end when created, a moment ago in the same chain: undo that so it
        // waits, and takes its start value when the delay runs out.
        e->apply(*r, 0.0f);
        // From here it is an ordinary waiting tween: isActive() turns true, and because begun is
        // false a second setDelay in the chain simply replaces the delay through the last branch
        // of this method.
        r->finishedAtCreation = false;
        r->begun = false;
        r->group.reset();
        r->usesGroup = false;
        r->graphics.clear();
        r->delay = delay;
        if (r->kind == TweenEngine::Kind::Value) e->report(id_, 0.0f);
        return *this;
    }
    // Once the tween has begun its wait is over, so a new delay is ignored.
    if (!r->begun) r->delay = delay;
    return *this;
}

TweenHandle TweenHandle::setEase(Ease ease) const {
    TweenEngine* e = engine_.get();
    if (!e) return *this;
    if (TweenEngine::Record* r = e->find(id_)) {
        r->ease = ease;
        if (r->finishedAtCreation && r->fresh) {
            // The end was applied with the previous ease; it is applied again in case the new
            // curve does not give the same value at 1.
            e->apply(*r, evaluate(ease, 1.0f));
            if (r->kind == TweenEngine::Kind::Value) e->report(id_, evaluate(ease, 1.0f));
        }
    }
    return *this;
}

TweenHandle TweenHandle::setPingPong(bool on) const {
    if (TweenEngine* e = engine_.get())
        if (TweenEngine::Record* r = e->find(id_)) r->pingPong = on && r->length > 0;
    return *this;
}

TweenHandle TweenHandle::setUnscaledTime(bool on) const {
    if (TweenEngine* e = engine_.get())
        if (TweenEngine::Record* r = e->find(id_)) r->unscaled = on;
    return *this;
}

TweenHandle TweenHandle::setOnStart(std::function<void()> fn) const {
    if (TweenEngine* e = engine_.get())
        if (TweenEngine::Record* r = e->find(id_))
            r->onStart = fn ? std::make_shared<std::function<void()>>(std::move(fn)) : nullptr;
    return *this;
}

TweenHandle TweenHandle::setOnComplete(std::function<void()> fn) const {
    if (TweenEngine* e = engine_.get())
        if (TweenEngine::Record* r = e->find(id_))
            r->onComplete = fn ? std::make_shared<std::function<void()>>(std::move(fn)) : nullptr;
    return *this;
}

TweenHandle TweenHandle::setOnUpdate(std::function<void(float)> fn) const {
    if (TweenEngine* e = engine_.get())
        if (TweenEngine::Record* r = e->find(id_))
            r->onUpdate =
                fn ? std::make_shared<std::function<void(float)>>(std::move(fn)) : nullptr;
    return *this;
}

void TweenHandle::cancel() const {
    if (TweenEngine* e = engine_.get())
        if (TweenEngine::Record* r = e->find(id_)) e->kill(*r);
}

bool TweenHandle::isActive() const {
    TweenEngine* e = engine_.get();
    if (!e) return false;
    TweenEngine::Record* r = e->find(id_);
    // A record that finished at creation can still be found, but it counts as inactive.
    return r && !r->finishedAtCreation;
}

}  // namespace platform::tween
