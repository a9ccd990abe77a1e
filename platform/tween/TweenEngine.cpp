/*
 * Keeps tweens as records in one list and steps them once a frame. The starting methods fill in a
 * Record and pass it to add, which gives it an id and appends it. advance then takes each record
 * through its delay, begin (reads the start value), apply (writes the current one) and report
 * (calls onUpdate). Ending a tween only marks it through kill; compact removes the marked records
 * after the loop. Indexes therefore hold throughout a step, while pointers into the list do not
 * survive a callback that adds a tween.
 */
#include "TweenEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::tween {

namespace {

// Negative, NaN and infinite lengths become 0, so such a tween jumps to its end rather than
// dividing by a bad length or never finishing.
float lengthOrZero(float length) {
    return std::isfinite(length) && length > 0 ? length : 0.0f;
}

}  // namespace

TweenEngine::TweenEngine(Runtime& runtime) : runtime_(runtime) {}

TweenEngine::~TweenEngine() {
    // Uses runtime_, so the runtime must still be alive here.
    runtime_.removeSystem(*this);
}

TweenEngine* TweenEngine::current() {
    return currentOrNull();
}

// Ids only grow and records are only appended, which keeps the list sorted for the binary search
// in find.
TweenHandle TweenEngine::add(Record r) {
    r.id = nextId_++;
    r.length = lengthOrZero(r.length);
    const uint64_t id = r.id;
    records_.push_back(std::move(r));
    Record& added = records_.back();
    if (added.length == 0) {
        // Nothing to wait for: the end value shows from the start. The start and complete
        // callbacks are set later in the chain, so they run in the next update.
        if (begin(added) && apply(added, evaluate(added.ease, 1.0f))) {
            // Set before report, whose callback may add tweens and move the list; added must not
            // be touched after that call.
            added.finishedAtCreation = true;
            report(id, evaluate(added.ease, 1.0f));
        } else {
            // The handle returned below then holds an id that find no longer finds.
            kill(added);
        }
    }
    return TweenHandle(*this, id);
}

void TweenEngine::report(uint64_t id, float share) {
    Record* r = find(id);
    if (!r || !r->onUpdate) return;
    // This copy keeps the function alive while it runs, even if it cancels its own tween and kill
    // drops the record's reference.
    auto update = r->onUpdate;
    // Value tweens report the value itself, the others the share: from 10 to 20 at share 0.25
    // gives 12.5 for a value tween and 0.25 for a move. Curves that overshoot can take either past
    // its end.
    const float v = r->kind == Kind::Value ? r->from.x + (r->to.x - r->from.x) * share : share;
    (*update)(v);
}

TweenHandle TweenEngine::moveLocal(SceneObject& object, glm::vec3 to, float length) {
    Record r;
    r.kind = Kind::LocalPosition;
    r.object = &object;
    // Tells a tween whose object is gone, which must end, from one that never had an object. The
    // reference alone is null in both cases.
    r.tracksObject = true;
    r.to = to;
    r.length = length;
    return add(std::move(r));
}

TweenHandle TweenEngine::scaleLocal(SceneObject& object, glm::vec3 to, float length) {
    Record r;
    r.kind = Kind::LocalScale;
    r.object = &object;
    r.tracksObject = true;
    r.to = to;
    r.length = length;
    return add(std::move(r));
}

TweenHandle TweenEngine::moveAnchored(SceneObject& object, glm::vec2 to, float length) {
    auto* rect = object.getComponent<ui::RectTransform>();
    if (!rect) {
        Log::warning("Tween: " + object.path() + " has no RectTransform to move; no tween started");
        return {};
    }
    Record r;
    r.kind = Kind::AnchoredPosition;
    r.object = &object;
    r.tracksObject = true;
    r.rect = rect;
    // The unused third component is 0 at both ends, so all kinds can share the same vec3
    // arithmetic.
    r.to = glm::vec3(to, 0.0f);
    r.length = length;
    return add(std::move(r));
}

TweenHandle TweenEngine::alpha(SceneObject& object, float to, float length) {
    Record r;
    r.kind = Kind::Alpha;
    r.object = &object;
    r.tracksObject = true;
    // One number in all three components; apply reads only x.
    r.to = glm::vec3(to);
    r.length = length;
    return add(std::move(r));
}

TweenHandle TweenEngine::value(float from, float to, float length,
                               std::function<void(float)> onUpdate) {
    Record r;
    r.kind = Kind::Value;
    r.from = glm::vec3(from);
    r.to = glm::vec3(to);
    r.length = length;
    // An empty function is left as a null pointer, which report and advance skip; calling it would
    // throw.
    if (onUpdate) r.onUpdate = std::make_shared<std::function<void(float)>>(std::move(onUpdate));
    return add(std::move(r));
}

TweenHandle TweenEngine::value(SceneObject& owner, float from, float to, float length,
                               std::function<void(float)> onUpdate) {
    Record r;
    r.kind = Kind::Value;
    r.object = &owner;
    r.tracksObject = true;
    r.from = glm::vec3(from);
    r.to = glm::vec3(to);
    r.length = length;
    if (onUpdate) r.onUpdate = std::make_shared<std::function<void(float)>>(std::move(onUpdate));
    return add(std::move(r));
}

TweenEngine::Record* TweenEngine::find(uint64_t id) {
    auto it = std::lower_bound(records_.begin(), records_.end(), id,
                               [](const Record& r, uint64_t v) { return r.id < v; });
    // A dead record counts as missing even before compact has removed it.
    if (it == records_.end() || it->id != id || it->dead) return nullptr;
    return &*it;
}

void TweenEngine::kill(Record& r) {
    // Keeps a second kill from counting the record twice, which would make activeCount too low.
    if (r.dead) return;
    r.dead = true;
    ++deadCount_;
    // Let go of callbacks at once: they may hold the last reference to something.
    r.onStart.reset();
    r.onComplete.reset();
    r.onUpdate.reset();
    r.graphics.clear();
}

// Only marks the records, so it may be called from a callback while advance is walking the list.
// Value tweens without an owner are not touched.
void TweenEngine::cancel(SceneObject& object) {
    for (auto& r : records_)
        if (!r.dead && r.tracksObject && r.object.get() == &object) kill(r);
}

void TweenEngine::cancelAll() {
    for (auto& r : records_) kill(r);
}

bool TweenEngine::isTweening(const SceneObject& object) const {
    for (const auto& r : records_)
        if (!r.dead && r.tracksObject && r.object.get() == &object) return true;
    return false;
}

// Reads the start value now rather than at creation, so a delayed tween sets off from wherever its
// target is by then. False means the target is gone and the caller must kill the record.
bool TweenEngine::begin(Record& r) {
    r.begun = true;
    SceneObject* o = r.object.get();
    if (r.tracksObject && !o) return false;
    switch (r.kind) {
        case Kind::LocalPosition:
            r.from = o->transform().localPosition;
            break;
        case Kind::LocalScale:
            r.from = o->transform().localScale;
            break;
        case Kind::AnchoredPosition: {
            ui::RectTransform* rt = r.rect.get();
            if (!rt) return false;
            r.from = glm::vec3(rt->anchoredPosition, 0.0f);
            break;
        }
        case Kind::Alpha: {
            auto* group = o->getComponent<ui::CanvasGroup>();
            if (group && group->enabled()) {
                r.group = group;
                // The choice between group and graphics is made once, here; apply follows it for
                // the rest of the tween.
                r.usesGroup = true;
                r.from = glm::vec3(group->alpha);
            } else {
                auto graphics = o->getComponentsInChildren<ui::Graphic>(true);
                // With no graphics the start is taken as 1, and the tween runs its full length
                // without changing any colour.
                r.from = glm::vec3(graphics.empty() ? 1.0f : graphics.front()->color.a);
                r.graphics.assign(graphics.begin(), graphics.end());
            }
            break;
        }
        case Kind::Value:
            // The start value was given by the caller and stays as it is.
            break;
    }
    return true;
}

bool TweenEngine::apply(Record& r, float share) {
    const glm::vec3 v = r.from + (r.to - r.from) * share;
    switch (r.kind) {
        case Kind::LocalPosition:
            r.object.get()->transform().localPosition = v;
            break;
        case Kind::LocalScale:
            r.object.get()->transform().localScale = v;
            break;
        case Kind::AnchoredPosition: {
            ui::RectTransform* rt = r.rect.get();
            if (!rt) return false;
            rt->anchoredPosition = glm::vec2(v);
            break;
        }
        case Kind::Alpha: {
            // Overshooting curves leave the range: from 1 to 0 at share 1.1 gives -0.1, which is
            // stored as 0.
            const float a = std::clamp(v.x, 0.0f, 1.0f);
            if (r.usesGroup) {
                ui::CanvasGroup* g = r.group.get();
                if (!g) return false;
                g->alpha = a;
            } else {
                // Graphics destroyed meanwhile are skipped and the rest go on, whereas a lost
                // group ends the tween.
                for (auto& ref : r.graphics)
                    if (ui::Graphic* g = ref.get()) g->color.a = a;
            }
            break;
        }
        case Kind::Value:
            break;
    }
    return true;
}

void TweenEngine::onUpdate() {
    const Time& t = runtime_.time();
    // Installed twice by mistake, it still steps once a frame.
    if (t.frameCount() == lastFrame_) return;
    // Noted before stepping. The initial UINT64_MAX differs from any real frame number, so the
    // first frame is not skipped.
    lastFrame_ = t.frameCount();
    advance(t.deltaTime(), t.unscaledDeltaTime());
}

void TweenEngine::advance(float scaledStep, float unscaledStep) {
    // Callbacks may add tweens (growing the list) or cancel any: work by index, look the record
    // up again after every callback, and leave tweens added meanwhile for the next update.
    const size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        Record* r = &records_[i];
        if (r->dead) continue;
        r->fresh = false;
        if (r->tracksObject && !r->object.get()) {
            kill(*r);
            continue;
        }
        if (r->finishedAtCreation) {
            // Both callbacks are taken out first because kill clears them. They run after it, so
            // inside them this tween already counts as over.
            auto start = std::move(r->onStart);
            auto complete = std::move(r->onComplete);
            kill(*r);
            if (start) (*start)();
            if (complete) (*complete)();
            continue;
        }
        r->elapsed += r->unscaled ? unscaledStep : scaledStep;
        if (!r->begun) {
            // Time past the delay is not lost: with delay 0.5 and steps of 0.3 the tween begins in
            // the second step, already 0.1 along.
            if (r->elapsed < r->delay) continue;
            if (!begin(*r)) {
                kill(*r);
                continue;
            }
            // Moving the pointer out keeps the function alive during the call and makes sure it
            // runs once.
            if (auto start = std::move(r->onStart)) {
                (*start)();
                r = &records_[i];
                if (r->dead) continue;
            }
        }
        float local = r->elapsed - r->delay;
        bool done = false;
        float share;
        // Must come before the ping-pong case, where a period of 0 would make fmod return NaN.
        if (r->length == 0) {
            share = evaluate(r->ease, 1.0f);
            done = true;
        } else if (r->pingPong) {
            const float period = 2.0f * r->length;
            // With length 2 the period is 4: at local 7 this leaves 3, p is 1.5, and the curve is
            // read at 0.5 on the way back. done is never set here, so such a tween runs until it
            // is cancelled or loses its target.
            local = std::fmod(local, period);
            r->elapsed = r->delay + local;  // keeps float precision over long runs
            const float p = local / r->length;
            share = evaluate(r->ease, p <= 1.0f ? p : 2.0f - p);
        } else if (local >= r->length) {
            // Time beyond the end is dropped, and evaluate at 1 gives the exact end value however
            // long the last step was.
            share = evaluate(r->ease, 1.0f);
            done = true;
        } else {
            share = evaluate(r->ease, local / r->length);
        }
        if (!apply(*r, share)) {
            kill(*r);
            continue;
        }
        if (r->onUpdate) {
            report(r->id, share);
            // The callback may have grown the list and moved the records, so the old pointer
            // cannot be used.
            r = &records_[i];
            if (r->dead) continue;
        }
        if (done) {
            auto complete = std::move(r->onComplete);
            // Killed before its complete callback, so there isTweening no longer counts this tween
            // and a new one can be started on the same object.
            kill(*r);
            if (complete) (*complete)();
        }
    }
    compact();
}

// Must not run inside the loop in advance: erasing shifts later records down and would break its
// indexes. Erasing keeps the order, which find relies on.
void TweenEngine::compact() {
    if (deadCount_ == 0) return;
    std::erase_if(records_, [](const Record& r) { return r.dead; });
    deadCount_ = 0;
}

}  // namespace platform::tween
