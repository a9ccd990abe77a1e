#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

namespace game {

// The orbit camera of the character on foot: "Mouse X" and "Mouse Y" turn it round the target,
// which faces the camera's heading while it moves, and a "Wall" between the two pulls the
// camera in front of it. While disabled it neither reads input nor moves, keeping its angles.
class RPGCamera : public platform::Component {
public:
    static RPGCamera* RPG;

    platform::Ref<platform::SceneObject> target;
    float targetHeight = 1.2f;
    float targetSide = -0.15f;
    float distance = 4.0f;
    float maxDistance = 6.0f;
    float minDistance = 1.0f;
    float xSpeed = 250;
    float ySpeed = 120;
    float yMinLimit = -10;
    float yMaxLimit = 70;
    float zoomRate = 80;
    float rotationDampening = 3.0f;
    float x = 0;  // yaw, degrees
    float y = 0;  // pitch, degrees
    std::vector<float> LevelRotation;
    float val = 0;

    static void describe(platform::Schema<RPGCamera>& s);

    void onCreate() override;
    void onDestroy() override;
    void onUpdate() override;
    void onLateUpdate() override;

    void callAngle();
};

}  // namespace game
