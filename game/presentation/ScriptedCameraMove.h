#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Schema.h"

namespace game {

// A scripted camera move around a target (out, hold, back) that then hands the camera to the
// orbit camera on the same object. CameraMoveLeft and CameraMoveRight are the two senses.
class ScriptedCameraMove : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Target;  // moves too, along its own forward axis
    bool stop = false;                            // the per-frame motion runs backwards
    bool Once = false;           // the move routine has been started for this enabling
    bool hold = false;           // no per-frame motion
    bool chat = false;           // hold after the outward move until FunStopChat
    float Target_fwd_speed = 0;  // units/s
    float Cam_Rotate_Speed = 0;  // degrees/s about the target
    float Cam_fwd_speed = 0;     // units/s

    static void describe(platform::Schema<ScriptedCameraMove>& s);

    void onUpdate() override;

    void CameraMove();
    void FunStopChat();

protected:
    // turn: +1 turns clockwise seen from above on the way out, -1 the other way.
    // releaseClearsChat: whether FunStopChat also clears chat, so later runs no longer hold.
    ScriptedCameraMove(float turn, bool releaseClearsChat)
        : turn_(turn), releaseClearsChat_(releaseClearsChat) {}

private:
    void motion(float sense);
    void handOver();
    void setOrbitCamera(bool enabled);
    platform::Routine MoveRoutine();
    platform::Routine ReleaseRoutine();

    float turn_;
    bool releaseClearsChat_;
    bool warnedTarget_ = false;
    bool warnedOrbit_ = false;
};

}  // namespace game
