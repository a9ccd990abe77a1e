/*
 * Forwards each static call to the tween engine that is current at that moment. Nothing is stored
 * here, so a call made after the engine has changed goes to the new one. The calls that start a
 * tween go through engineFor, which reports a missing engine; cancel and isTweening look it up
 * themselves and stay quiet.
 */
#include "Tween.h"

#include <string>

#include "TweenEngine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::tween {

namespace {

// object is null for a value tween without an owner, and the message then leaves the path out. The
// caller must test the result for null.
TweenEngine* engineFor(const char* what, const SceneObject* object) {
    TweenEngine* e = TweenEngine::current();
    if (!e)
        Log::error(std::string("Tween.") + what +
                   (object ? " of " + object->path() : std::string()) +
                   ": no tween engine is running; nothing started");
    return e;
}

}  // namespace

TweenHandle Tween::moveLocal(SceneObject& object, glm::vec3 to, float length) {
    TweenEngine* e = engineFor("moveLocal", &object);
    return e ? e->moveLocal(object, to, length) : TweenHandle();
}

TweenHandle Tween::scaleLocal(SceneObject& object, glm::vec3 to, float length) {
    TweenEngine* e = engineFor("scaleLocal", &object);
    return e ? e->scaleLocal(object, to, length) : TweenHandle();
}

TweenHandle Tween::moveAnchored(SceneObject& object, glm::vec2 to, float length) {
    TweenEngine* e = engineFor("moveAnchored", &object);
    return e ? e->moveAnchored(object, to, length) : TweenHandle();
}

TweenHandle Tween::alpha(SceneObject& object, float to, float length) {
    TweenEngine* e = engineFor("alpha", &object);
    return e ? e->alpha(object, to, length) : TweenHandle();
}

TweenHandle Tween::value(float from, float to, float length, std::function<void(float)> onUpdate) {
    TweenEngine* e = engineFor("value", nullptr);
    // onUpdate is moved on only when there is an engine; otherwise it is dropped with the call.
    return e ? e->value(from, to, length, std::move(onUpdate)) : TweenHandle();
}

TweenHandle Tween::value(SceneObject& owner, float from, float to, float length,
                         std::function<void(float)> onUpdate) {
    TweenEngine* e = engineFor("value", &owner);
    return e ? e->value(owner, from, to, length, std::move(onUpdate)) : TweenHandle();
}

void Tween::cancel(SceneObject& object) {
    // Without an engine there is nothing to cancel, so this is no error and can be called during
    // shutdown.
    if (TweenEngine* e = TweenEngine::current()) e->cancel(object);
}

bool Tween::isTweening(const SceneObject& object) {
    TweenEngine* e = TweenEngine::current();
    return e && e->isTweening(object);
}

}  // namespace platform::tween
