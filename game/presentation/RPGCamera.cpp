/*
 * Orbits a target by two angles: onUpdate gathers yaw and pitch from the mouse, and onLateUpdate
 * turns them into the camera's rotation and place, then checks the line from the target for a
 * wall. Without a target the angles still change but the camera stays put. RPG gives other code
 * the current camera, and callAngle levels the pitch again.
 */
#include "RPGCamera.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/SceneObject.h"

namespace game {

RPGCamera* RPGCamera::RPG = nullptr;

namespace {

constexpr glm::vec3 kUp{0, 1, 0};

glm::quat yawOnly(float yaw) {
    return glm::angleAxis(glm::radians(yaw), kUp);
}

}  // namespace

void RPGCamera::describe(platform::Schema<RPGCamera>& s) {
    s.field("target", &RPGCamera::target)
        .field("targetHeight", &RPGCamera::targetHeight)
        .field("targetSide", &RPGCamera::targetSide)
        .field("distance", &RPGCamera::distance)
        .field("maxDistance", &RPGCamera::maxDistance)
        .field("minDistance", &RPGCamera::minDistance)
        .field("xSpeed", &RPGCamera::xSpeed)
        .field("ySpeed", &RPGCamera::ySpeed)
        .field("yMinLimit", &RPGCamera::yMinLimit)
        .field("yMaxLimit", &RPGCamera::yMaxLimit)
        .field("zoomRate", &RPGCamera::zoomRate)
        .field("rotationDampening", &RPGCamera::rotationDampening)
        .field("x", &RPGCamera::x)
        .field("y", &RPGCamera::y)
        .field("LevelRotation", &RPGCamera::LevelRotation)
        .field("val", &RPGCamera::val)
        .op("callAngle", &RPGCamera::callAngle);
}

void RPGCamera::onCreate() {
    RPG = this;
    callAngle();
}

void RPGCamera::onDestroy() {
    // Clears the pointer only if it is still its own, so a camera created before this one is
    // destroyed keeps its place there.
    if (RPG == this) RPG = nullptr;
}

void RPGCamera::callAngle() {
    val = 80;
    y = 0;
    // Keeps physics from turning the camera, whose rotation is set from the angles alone.
    if (auto* body = object().getComponent<platform::physics::Rigidbody>()) body->freezeRotation();
}

void RPGCamera::onUpdate() {
    const auto& in = platform::input::Input::current();
    // The fixed 0.02 stands in place of a frame time: with xSpeed 250 an axis value of 1 turns 5
    // degrees, however long the frame was.
    x += in.axis("Mouse X") * xSpeed * 0.02f;
    y -= in.axis("Mouse Y") * ySpeed * 0.02f;
    if (y < -360) y += 360;
    if (y > 360) y -= 360;
    // std::clamp needs its upper bound not to be below the lower one; the max ensures that, and
    // swapped limits pin the pitch to yMinLimit.
    y = std::clamp(y, yMinLimit, std::max(yMinLimit, yMaxLimit));
}

void RPGCamera::onLateUpdate() {
    platform::SceneObject* t = target.get();
    if (!t) return;
    const auto& in = platform::input::Input::current();
    const glm::quat r = yawOnly(x) * glm::angleAxis(glm::radians(y), glm::vec3(1, 0, 0));
    auto& cam = object().transform();
    cam.setRotation(r);
    // A standing target is left alone, so the camera can circle it. Only the yaw is passed on,
    // which keeps the character upright when the camera looks up or down.
    if (in.axis("Horizontal") != 0 || in.axis("Vertical") != 0)
        t->transform().setRotation(yawOnly(x));

    const glm::vec3 aim = t->transform().position();
    // The side offset is scaled by the distance too. With both angles 0, the target at the origin
    // and the default values, the camera stands at (0.6, 1.2, -4).
    glm::vec3 position = aim - r * glm::vec3(targetSide, 0, 1) * distance + kUp * targetHeight;
    const glm::vec3 from{aim.x - targetSide, aim.y + targetHeight, aim.z};
    if (auto h = platform::physics::linecastInCurrentWorld(from, position)) {
        // A hit with another tag leaves the camera where it is. The 0.1 along the normal keeps it
        // just off the wall's surface.
        if (h->tag == "Wall") position = h->point + h->normal * 0.1f;
    }
    cam.setPosition(position);
}

}  // namespace game
