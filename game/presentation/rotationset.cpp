/*
 * Levels a floating object against the surface below it and draws it towards the middle of what it
 * floats over. Each frame onUpdate casts a line along the object's own down direction, and the hit
 * drives two independent corrections. Both cover a small share of the remaining way per frame, so
 * the object eases in instead of snapping.
 */
#include "rotationset.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeCollider.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

namespace {

constexpr float kReach = 10.0f;
constexpr float kTurnAbove = 0.6f;
constexpr float kPullAbove = 0.4f;
constexpr float kPullFrom = 3.8f;
constexpr float kPullTo = 8.0f;

// An axis to turn a unit direction about when every axis would do (a half turn).
glm::vec3 perpendicularTo(glm::vec3 a) {
    // An axis nearly parallel to a would give a cross product near zero, so y replaces x once the
    // size of a.x reaches 0.9.
    const glm::vec3 other = std::abs(a.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(other, a));
}

// The shortest turn taking direction a onto direction b.
glm::quat turnOnto(glm::vec3 a, glm::vec3 b) {
    a = glm::normalize(a);
    b = glm::normalize(b);
    if (glm::dot(a, b) < -0.999999f) return glm::angleAxis(glm::pi<float>(), perpendicularTo(a));
    return glm::rotation(a, b);
}

}  // namespace

// From (2, 0, 0) to (0, 4, 0) at t 0.5 the direction turns 45 degrees and the length is 3, giving
// about (2.12, 2.12, 0).
glm::vec3 slerpPositions(glm::vec3 from, glm::vec3 to, float t) {
    const float lf = glm::length(from), lt = glm::length(to);
    // A position at the origin has no direction to turn, so the straight line is used.
    if (lf < 1e-6f || lt < 1e-6f) return from + (to - from) * t;
    const glm::vec3 a = from / lf, b = to / lt;
    // Rounding can push the dot product just past 1, where acos yields NaN.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    glm::vec3 dir;
    if (angle < 1e-5f) {
        dir = glm::normalize(a + (b - a) * t);
    } else {
        const glm::vec3 across = glm::cross(a, b);
        const glm::vec3 axis =
            glm::dot(across, across) > 1e-12f ? glm::normalize(across) : perpendicularTo(a);
        dir = glm::angleAxis(angle * t, axis) * a;
    }
    return dir * (lf + (lt - lf) * t);
}

void rotationset::describe(platform::Schema<rotationset>& s) {
    s.field("rot", &rotationset::rot).field("now", &rotationset::now);
}

void rotationset::onUpdate() {
    auto& t = object().transform();
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    const glm::vec3 down = rotation * glm::vec3(0, -1, 0);
    const auto hit = platform::physics::linecastInCurrentWorld(position, position + down * kReach);
    if (!hit) return;
    const float step = platform::Runtime::current().time().deltaTime();
    const float d = glm::distance(position, hit->point);
    if (d > kTurnAbove) {
        const glm::quat upright = turnOnto(rotation * glm::vec3(0, 1, 0), hit->normal) * rotation;
        // A frame of 0.02 s covers 0.004 of the remaining tilt.
        t.setRotation(glm::slerp(rotation, upright, std::clamp(step * 0.2f, 0.0f, 1.0f)));
    }
    if (d > kPullAbove && hit->collider) {
        const glm::vec3 below = hit->collider->object().transform().position();
        const float c = glm::distance(position, below);
        // The goal takes only x from the object below, so the pull is aimed along world x,
        // whichever way this object faces.
        if (c > kPullFrom && c < kPullTo)
            t.setPosition(slerpPositions(position, glm::vec3(below.x, position.y, position.z),
                                         std::clamp(step * 0.3f, 0.0f, 1.0f)));
    }
}

}  // namespace game
