#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// A trigger volume in a zone: when the vehicle passes it switches objects on and off, lights
// the next checkpoint of its chain and disappears (each checkpoint fires once).
class Checkpoint : public platform::Component {
public:
    platform::Ref<platform::SceneObject> nextCheckpoint;
    bool NoPoint = false;  // the last of a chain
    std::vector<platform::Ref<platform::SceneObject>> EnableObjects;
    std::vector<platform::Ref<platform::SceneObject>> DisableObject;

    static void describe(platform::Schema<Checkpoint>& s);

    void onTriggerEnter(platform::Collider& other) override;

private:
    bool passed_ = false;  // destroyed at the end of the frame; one pass is enough
};

}  // namespace game
