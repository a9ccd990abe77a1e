/*
 * Plays a short camera move and returns control to the RPGCamera on the same object. Routines set
 * the phases through stop and hold, and onUpdate reads them each frame and moves target and camera
 * forwards, backwards or not at all. Without chat a move lasts about 2.5 s: 0.5 out, 1.5 held, 0.5
 * back. With chat it stays held until FunStopChat starts the release.
 */
#include "ScriptedCameraMove.h"

#include <glm/gtc/quaternion.hpp>

#include "RPGCamera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace game {

namespace {
constexpr float kOut = 0.5f;   // seconds of the outward and of the backward motion
constexpr float kHold = 1.5f;  // seconds held between them without chat
constexpr float kRise = 1.0f;  // units/s the camera climbs on its own up axis
}  // namespace

void ScriptedCameraMove::describe(platform::Schema<ScriptedCameraMove>& s) {
    s.field("Target", &ScriptedCameraMove::Target)
        .field("stop", &ScriptedCameraMove::stop)
        .field("Once", &ScriptedCameraMove::Once)
        .field("hold", &ScriptedCameraMove::hold)
        .field("chat", &ScriptedCameraMove::chat)
        .field("Target_fwd_speed", &ScriptedCameraMove::Target_fwd_speed)
        .field("Cam_Rotate_Speed", &ScriptedCameraMove::Cam_Rotate_Speed)
        .field("Cam_fwd_speed", &ScriptedCameraMove::Cam_fwd_speed)
        .op("CameraMove", &ScriptedCameraMove::CameraMove)
        .op("FunStopChat", &ScriptedCameraMove::FunStopChat);
}

void ScriptedCameraMove::onUpdate() {
    // Once guards the start: the first update plays the move, and handOver clears the flag so that
    // enabling the component again replays it.
    if (!Once) {
        startRoutine(MoveRoutine());
        Once = true;
    }
    if (hold) return;
    // Despite its name, stop reverses the motion; hold is what freezes it.
    motion(stop ? -1.0f : 1.0f);
}

void ScriptedCameraMove::motion(float sense) {
    if (!Target) {
        if (!warnedTarget_)
            platform::Log::error("Camera move on " + object().path() + ": no Target");
        // Remembered so that a missing target is logged once, not on each frame.
        warnedTarget_ = true;
        return;
    }
    // The sign goes into the time step, so each speed below runs backwards with it and the way
    // back needs no code of its own.
    const float t = platform::Runtime::current().time().deltaTime() * sense;
    platform::Transform& target = Target->transform();
    target.setPosition(target.position() + target.forward() * (Target_fwd_speed * t));

    platform::Transform& cam = object().transform();
    const glm::quat turn =
        glm::angleAxis(glm::radians(turn_ * Cam_Rotate_Speed * t), glm::vec3(0, 1, 0));
    // Taken after the target's own step. Swinging the camera's offset and its rotation by the same
    // turn keeps the distance and the target's place in the view; the climb and the advance come
    // on top.
    const glm::vec3 pivot = target.position();
    cam.setPosition(pivot + turn * (cam.position() - pivot));
    cam.setRotation(turn * cam.rotation());
    // Climbs along the camera's tilted up axis, about 0.5 units over the outward half second.
    cam.setPosition(cam.position() + cam.rotation() * glm::vec3(0, kRise * t, 0));
    cam.setPosition(cam.position() + cam.forward() * (Cam_fwd_speed * t));
}

void ScriptedCameraMove::setOrbitCamera(bool enabled) {
    if (auto* camera = object().getComponent<RPGCamera>()) {
        camera->setEnabled(enabled);
    } else if (!warnedOrbit_) {
        warnedOrbit_ = true;
        platform::Log::error("Camera move on " + object().path() + ": no RPGCamera beside it");
    }
}

// Leaves hold alone, as both routines have cleared it before they get here.
void ScriptedCameraMove::handOver() {
    stop = false;
    Once = false;
    setEnabled(false);
    setOrbitCamera(true);
}

void ScriptedCameraMove::CameraMove() {
    startRoutine(MoveRoutine());
}

void ScriptedCameraMove::FunStopChat() {
    startRoutine(ReleaseRoutine());
}

platform::Routine ScriptedCameraMove::MoveRoutine() {
    // onUpdate carries out the motion, so a move asked for through CameraMove has to switch the
    // component on.
    setEnabled(true);
    // The orbit camera writes the same transform every late update and would overwrite the
    // scripted move.
    setOrbitCamera(false);
    stop = false;
    co_await platform::Seconds{kOut};
    stop = true;
    hold = true;
    // Ends with hold still set, which keeps the camera at its far point; the way back is then up
    // to ReleaseRoutine.
    if (chat) co_return;
    co_await platform::Seconds{kHold};
    hold = false;
    stop = true;
    co_await platform::Seconds{kOut};
    handOver();
}

platform::Routine ScriptedCameraMove::ReleaseRoutine() {
    hold = false;
    stop = true;
    co_await platform::Seconds{kOut};
    // With chat cleared, the next move returns by itself after the timed hold instead of waiting
    // for another release.
    if (releaseClearsChat_) chat = false;
    handOver();
}

}  // namespace game
