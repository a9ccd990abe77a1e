#include "Autopilot.h"

#include <algorithm>
#include <cmath>

#include "CarController.h"
#include "TrackPath.h"
#include "platform/runtime/SceneObject.h"

namespace platform::vehicle {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kScanStep = 2.0f;  // metres between the looks at the path ahead

}  // namespace

void Autopilot::describe(Schema<Autopilot>& s) {
    s.field("car", &Autopilot::car)
        .field("path", &Autopilot::path)
        .field("maxSpeed", &Autopilot::maxSpeed)
        .field("cornerGrip", &Autopilot::cornerGrip)
        .field("brakeDecel", &Autopilot::brakeDecel)
        .field("crestGrip", &Autopilot::crestGrip);
}

void Autopilot::onEnable() {
    progress_ = -1;  // search the whole path again: the car may have been moved
}

float Autopilot::speedLimitAhead(float s, float speed) const {
    const float cap = std::max(maxSpeed, 1.0f) / 3.6f;
    const float grip = std::max(cornerGrip, 0.5f);
    const float decel = std::max(brakeDecel, 0.5f);
    const float lift = std::max(crestGrip, 0.5f);
    const float end = path->length();
    // Far enough to stop from the current speed, with a margin.
    const float horizon = speed * speed / (2 * decel) + 25;
    float limit = cap;
    for (float d = 0; d <= horizon; d += kScanStep) {
        const float at = s + d;
        float here = cap;
        if (at >= end) {
            here = 0;  // stop at the end of the path
        } else {
            const float bend = std::abs(path->curvatureAt(at));
            if (bend > 1e-4f) here = std::min(here, std::sqrt(grip / bend));
            const float crest = path->crestAt(at);
            if (crest > 1e-4f) here = std::min(here, std::sqrt(lift / crest));
        }
        // The speed allowed now so that braking from it reaches `here` in time.
        limit = std::min(limit, std::sqrt(here * here + 2 * decel * d));
        if (at >= end) break;
    }
    return limit;
}

void Autopilot::onLateUpdate() {
    if (!car || !path || path->points.size() < 2) return;
    CarController& c = *car;
    const Transform& t = c.object().transform();
    const glm::vec3 position = t.position();
    const glm::vec3 forward = t.forward();

    progress_ = path->nearest(position, progress_);
    const float speed = c.speedKmh() / 3.6f;
    const float forwardSpeed = std::max(speed, 0.0f);

    // Pure pursuit on the ground plane: the arc through the look-ahead point gives the steer.
    const float lookAhead = std::clamp(4.0f + 0.5f * forwardSpeed, 5.0f, 30.0f);
    const glm::vec3 aim = path->pointAt(progress_ + lookAhead);
    glm::vec2 toAim(aim.x - position.x, aim.z - position.z);
    const glm::vec2 ahead = glm::normalize(glm::vec2(forward.x, forward.z) + glm::vec2(1e-6f, 0));
    const float distance = std::max(glm::length(toAim), 1.0f);
    toAim /= distance;
    const float sinAlpha = ahead.y * toAim.x - ahead.x * toAim.y;  // positive: aim towards +x
    const float cosAlpha = glm::dot(ahead, toAim);
    const glm::vec3 front = c.wheelConnection(0), rear = c.wheelConnection(2);
    const float wheelBase = std::max(front.z - rear.z, 1.0f);
    float steerAngle = std::atan2(2 * wheelBase * sinAlpha, distance);
    if (cosAlpha < 0) steerAngle = sinAlpha >= 0 ? kPi / 2 : -kPi / 2;  // aim is behind: full lock
    const float maxSteer = std::max(c.maxSteerAngle, 1.0f) * kPi / 180.0f;
    c.steer = std::clamp(steerAngle / maxSteer, -1.0f, 1.0f);

    target_ = speedLimitAhead(progress_, forwardSpeed);
    const float error = target_ - speed;
    if (error >= 0) {
        c.throttle = std::clamp(0.15f + 0.4f * error, 0.0f, 1.0f);
        c.brake = 0;
    } else if (error > -1.0f) {
        c.throttle = 0;  // coast: a little over is not worth braking for
        c.brake = 0;
    } else {
        c.throttle = 0;
        c.brake = std::clamp(-0.25f * error, 0.0f, 1.0f);
    }
    if (progress_ >= path->length() - 0.5f) {
        c.throttle = 0;
        c.brake = 1;
    }
}

}  // namespace platform::vehicle
