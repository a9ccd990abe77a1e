#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Schema.h"

namespace platform::vehicle {

// Keeps its object behind and above the target, easing towards that spot and facing the
// target. Runs after the frame's movement (late update); switch it off with setEnabled.
class FollowCamera : public platform::Component {
public:
    Ref<SceneObject> target;
    float distance = 6;   // behind the target, along its heading
    float height = 2.5f;  // above the target
    float smoothing = 5;  // per second; 0 snaps

    static void describe(Schema<FollowCamera>& s);

    void onLateUpdate() override;
    // Jumps to the resting spot at once (after a respawn or a cut).
    void snap();

private:
    glm::vec3 restingSpot() const;
    void faceTarget();
};

}  // namespace platform::vehicle
