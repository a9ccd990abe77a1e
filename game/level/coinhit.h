#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// A spinning pickup that, touched by the vehicle's "fail" collider, is flung towards the
// score bar once.
class coinhit : public platform::Component {
public:
    platform::Ref<platform::SceneObject> scoreBar;
    float coinSpeed = 10;
    float rotationSpeed = 5;  // degrees per second
    bool hasBeenCollected = false;

    static void describe(platform::Schema<coinhit>& s);

    void onUpdate() override;
    void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
