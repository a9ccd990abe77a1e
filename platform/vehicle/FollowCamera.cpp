/*
 * Each late update moves the camera part of the way to a spot behind and above the target, then
 * turns it to face the target.
 */
#include "FollowCamera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Runtime.h"

namespace platform::vehicle {

void FollowCamera::describe(Schema<FollowCamera>& s) {
    s.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("smoothing", &FollowCamera::smoothing)
        .op("Snap", &FollowCamera::snap);
}

glm::vec3 FollowCamera::restingSpot() const {
    const Transform& t = target->transform();
    // Only the heading counts: a car pitching over a dune must not swing the camera.
    glm::vec3 back = -t.forward();
    back.y = 0;
    const float len = glm::length(back);
    // A target pointing straight up or down has no heading to normalise, so a fixed direction
    // stands in.
    back = len > 1e-4f ? back / len : glm::vec3(0, 0, -1);
    return t.position() + back * distance + glm::vec3(0, height, 0);
}

void FollowCamera::faceTarget() {
    object().transform().lookAt(target->transform().position());
}

void FollowCamera::snap() {
    if (!target) return;
    object().transform().setPosition(restingSpot());
    faceTarget();
}

void FollowCamera::onLateUpdate() {
    if (!target) return;
    Transform& t = object().transform();
    const float dt = object().runtime()->time().deltaTime();
    // The exponential makes the easing independent of frame rate: at smoothing 5, one step of 0.02
    // s covers about 9.5% of the gap, as do two of 0.01 s. Zero, negative or non-finite smoothing
    // jumps all the way.
    const float k =
        smoothing > 0 && std::isfinite(smoothing) ? 1.0f - std::exp(-smoothing * dt) : 1.0f;
    t.setPosition(t.position() + (restingSpot() - t.position()) * k);
    faceTarget();
}

}  // namespace platform::vehicle
