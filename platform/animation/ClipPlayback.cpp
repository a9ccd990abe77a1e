/*
 * Plays one clip on an object tree and delivers the clip's events. `start` finds the object for
 * each curve and records what a fade begins from, `advance` moves the clocks and collects the
 * events passed, and `apply` writes the pose for the time reached. `advance` only hands events
 * back; the caller passes them to `fireAnimationEvents`, which calls the named operations on
 * components. `targets_` runs parallel to the clip's curves, so the two must change together.
 */
#include "ClipPlayback.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace platform {

namespace {

// A clip with a tiny length and a long frame would otherwise loop for ever inside one step.
constexpr int kMaxWrapsPerStep = 16;

glm::quat fromEuler(const glm::vec3& degrees) {
    return glm::quat(glm::radians(degrees));
}

// Looks in the same order as `setAlphaOf`, so a fade starts from the value that it will then
// write.
float alphaOf(const SceneObject& o) {
    if (auto* group = o.getComponent<ui::CanvasGroup>()) return group->alpha;
    if (auto* graphic = o.getComponent<ui::Graphic>()) return graphic->color.a;
    return 1.0f;
}

// A canvas group fades its whole subtree, so it wins over the object's own graphic.
void setAlphaOf(SceneObject& o, float a) {
    if (auto* group = o.getComponent<ui::CanvasGroup>())
        group->setAlpha(a);
    else if (auto* graphic = o.getComponent<ui::Graphic>())
        graphic->setAlpha(a);
}

}  // namespace

void ClipPlayback::start(SceneObject& root, std::shared_ptr<const AnimationClip> clip,
                         float fadeSeconds) {
    // A fade that breaks into another starts from the blended pose alone: following either clip
    // would jump.
    const bool fadingFromClip = fadeSeconds > 0 && clip_ && !fading();
    // The old clip, time and pace are saved before the lines below overwrite them, and `fading()`
    // is asked while it still describes the previous fade.
    source_ = fadingFromClip ? clip_ : nullptr;
    sourceTime_ = time_;
    sourcePace_ = pace_;
    clip_ = std::move(clip);
    time_ = elapsed_ = fadeElapsed_ = 0;
    fadeSeconds_ = std::max(fadeSeconds, 0.0f);
    begun_ = finished_ = false;
    targets_.clear();
    if (!clip_) return;
    targets_.resize(clip_->curves.size());
    for (size_t i = 0; i < clip_->curves.size(); ++i) {
        const AnimationCurve& c = clip_->curves[i];
        SceneObject* o = c.path.empty() ? &root : root.find(c.path);
        if (!o) {
            // `insert` reports true only the first time, and neither `start` nor `clear` empties
            // `missing_`. The clip's name is in the key, so another clip with the same bad path
            // warns once too.
            if (missing_.insert(clip_->name + "/" + c.path).second)
                Log::warning("clip \"" + clip_->name + "\" on " + root.path() + ": no object \"" +
                             c.path + "\" to animate");
            // The target stays in place with no object, which keeps the indices in step; `apply`
            // skips it.
            continue;
        }
        Target& t = targets_[i];
        t.object = o;
        // The starting values are recorded whatever the curve's property; `apply` reads the one
        // that fits.
        t.fromVector = c.property == AnimatedProperty::Scale ? o->transform().localScale
                                                             : o->transform().localPosition;
        t.fromRotation = o->transform().localRotation;
        t.fromNumber = alphaOf(*o);
        // Pairs the curve with one of the old clip for the same path and property; if several
        // match, the last wins. With no match `sourceCurve` stays -1 and the recorded pose is
        // used.
        if (source_ && !c.stepped())
            for (size_t k = 0; k < source_->curves.size(); ++k)
                if (source_->curves[k].path == c.path && source_->curves[k].property == c.property)
                    t.sourceCurve = static_cast<int>(k);
    }
}

void ClipPlayback::clear() {
    clip_.reset();
    source_.reset();
    targets_.clear();
    fadeSeconds_ = 0;
    finished_ = true;
}

// Keeps two clocks, so a state's speed can change the clip without changing the length of its
// fade. The fade clock moves even when there is no clip.
void ClipPlayback::advance(float clipStep, float fadeStep, std::vector<AnimationEvent>& passed) {
    // Negative and not-a-number steps (a speed parameter gone wrong) stand still.
    if (fadeStep > 0) fadeElapsed_ += fadeStep;
    // Only the first step takes events exactly at its start. Later steps leave them out because
    // the step before took its own end: with an event at 0.5, the step 0 to 0.5 passes it and 0.5
    // to 1 does not.
    bool inclusive = !begun_;
    begun_ = true;
    if (!clip_) return;
    // Written as a negated test because comparisons with NaN are false, so NaN becomes 0 as well.
    if (!(clipStep > 0)) clipStep = 0;
    // A clip step of 0.032 over a fade step of 0.016 gives pace 2, which `start` hands to the old
    // clip in the next fade. A fade step of 0 keeps the last pace and avoids dividing by zero.
    if (fadeStep > 0) pace_ = clipStep / fadeStep;
    if (source_) {
        const float sourceLength = source_->length;
        sourceTime_ += std::max(fadeStep, 0.0f) * sourcePace_;
        // A looping source wraps, so 1.3 in a clip of 1 second becomes 0.3; another holds its last
        // moment. The source's events are not collected.
        if (sourceTime_ > sourceLength)
            sourceTime_ = source_->loop && sourceLength > 0 ? std::fmod(sourceTime_, sourceLength)
                                                            : sourceLength;
        if (!fading()) source_.reset();
    }
    auto collect = [&](float from, float to) {
        for (const auto& e : clip_->events)
            if ((inclusive ? e.time >= from : e.time > from) && e.time <= to) passed.push_back(e);
        inclusive = false;
    };
    const float length = clip_->length;
    float from = time_;
    float to = time_ + clipStep;
    // Takes the whole step, even past the end of a clip that does not loop, so `normalizedTime`
    // can go beyond 1 there while `time_` stops at the length.
    elapsed_ += clipStep;
    if (!clip_->loop || length <= 0) {
        to = std::min(to, length);
        collect(from, to);
        time_ = to;
        // A looping clip never finishes, not even one without length.
        finished_ = !clip_->loop && time_ >= length;
        return;
    }
    // With length 1, time 0.8 and a step of 1.5, `to` is 2.3: this collects 0.8 to 1, then 0 to 1,
    // and the call after the loop takes 0 to 0.3. Landing exactly on the length wraps to 0 and
    // passes the events there. `inclusive` is set again each time because `collect` clears it.
    for (int wraps = 0; to >= length && wraps < kMaxWrapsPerStep; ++wraps) {
        collect(from, length);
        to -= length;
        from = 0;
        inclusive = true;
    }
    // Passes beyond the limit are skipped without their events; only the position is kept.
    if (to >= length) to = std::fmod(to, length);
    collect(from, to);
    time_ = to;
}

void ClipPlayback::apply() {
    if (!clip_) return;
    // The new clip's share: 0.05 s into a fade of 0.2 s gives 0.25. Without a fade it is 1, and
    // the clip's values are written unmixed.
    const float w = fadeSeconds_ > 0 ? std::min(fadeElapsed_ / fadeSeconds_, 1.0f) : 1.0f;
    for (size_t i = 0; i < clip_->curves.size(); ++i) {
        const AnimationCurve& c = clip_->curves[i];
        const Target& t = targets_[i];
        SceneObject* o = t.object.get();
        if (!o) continue;
        const AnimationCurve* source = source_ && t.sourceCurve >= 0
                                           ? &source_->curves[static_cast<size_t>(t.sourceCurve)]
                                           : nullptr;
        Transform& tr = o->transform();
        switch (c.property) {
            case AnimatedProperty::Position:
            case AnimatedProperty::Scale: {
                glm::vec3 v = c.vectorAt(time_);
                if (w < 1)
                    v = glm::mix(source ? source->vectorAt(sourceTime_) : t.fromVector, v, w);
                (c.property == AnimatedProperty::Scale ? tr.localScale : tr.localPosition) = v;
                break;
            }
            case AnimatedProperty::Rotation: {
                // Blends as quaternions, so a fade from 350 to 10 degrees about one axis turns 20
                // degrees rather than back through 340.
                glm::quat q = fromEuler(c.vectorAt(time_));
                if (w < 1)
                    q = glm::slerp(
                        source ? fromEuler(source->vectorAt(sourceTime_)) : t.fromRotation, q, w);
                tr.localRotation = q;
                break;
            }
            case AnimatedProperty::Alpha: {
                float a = c.numberAt(time_);
                if (w < 1) {
                    const float start = source ? source->numberAt(sourceTime_) : t.fromNumber;
                    a = start + (a - start) * w;
                }
                setAlphaOf(*o, a);
                break;
            }
            case AnimatedProperty::Sprite:
                if (auto* image = o->getComponent<ui::Image>()) {
                    const std::string& name = c.sprites[c.keyAt(time_)];
                    if (image->sprite.name != name) image->sprite.name = name;
                }
                break;
            case AnimatedProperty::Active:
                o->setActive(c.numberAt(time_) > 0.5f);
                break;
        }
    }
}

// Uses `elapsed_` rather than `time_`, which wraps: 2.5 seconds into a looping clip of 1 second
// reads 2.5 while `time()` gives 0.5.
float ClipPlayback::normalizedTime() const {
    if (!clip_ || clip_->length <= 0) return begun_ ? 1.0f : 0.0f;
    return elapsed_ / clip_->length;
}

// An event with a type goes to that one component; without a type it goes to each live component
// whose type has the operation.
bool fireAnimationEvent(SceneObject& object, const AnimationEvent& event) {
    if (event.type) {
        Component* c = object.getComponent(*event.type);
        const OpInfo* op = event.type->op(event.operation);
        if (!c || !op) return false;
        op->call(*c, event.arg);
        return true;
    }
    // Gathered first: a call may add or remove components of the object.
    std::vector<std::pair<Ref<Component>, const OpInfo*>> receivers;
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        if (c.isDestroyed() || !c.type()) continue;
        if (const OpInfo* op = c.type()->op(event.operation)) receivers.emplace_back(&c, op);
    }
    // Looked up again before each call, since an earlier receiver may have destroyed a later one.
    // The result still counts those gathered.
    for (auto& [c, op] : receivers)
        if (Component* live = c.get()) op->call(*live, event.arg);
    return !receivers.empty();
}

void fireAnimationEvents(SceneObject& object, const std::vector<AnimationEvent>& events,
                         std::string_view clipName, std::set<std::string, std::less<>>& warned) {
    // Held as a `Ref` and tested before each event, because an event's operation may destroy the
    // object.
    Ref<SceneObject> self(&object);
    for (const auto& e : events) {
        if (!self || self->isDestroyed()) return;
        // The name is added to `warned` only when nothing received the event. The "event " prefix
        // keeps it apart from other entries the caller may have in the set.
        if (!fireAnimationEvent(*self, e) && warned.insert("event " + e.call).second)
            Log::warning("clip \"" + std::string(clipName) + "\" on " + self->path() +
                         ": nothing has \"" + e.call + "\"");
    }
}

// Takes the folder above the scene directory, from the current runtime if the object has none.
std::filesystem::path animationDataRoot(const SceneObject& object) {
    Runtime* rt = object.runtime();
    return (rt ? *rt : Runtime::current()).scenes().sceneDirectory().parent_path();
}

float animationStep(const SceneObject& object, bool unscaled) {
    const Time& t = object.runtime() ? object.runtime()->time() : Time::get();
    return unscaled ? t.unscaledDeltaTime() : t.deltaTime();
}

}  // namespace platform
