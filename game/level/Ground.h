#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

class GameManager;

// The scene's one crash handler: the vehicle's "fail" collider entering its volume (or a
// level's crash volume that relays to it) swaps the vehicle for a wreck and fails the level.
class Ground : public platform::Component {
public:
    platform::Ref<GameManager> GM;
    platform::Ref<platform::SceneObject> preFeb;  // the wreck template
    platform::Ref<platform::SceneObject> failPartical;
    bool x = false;  // a wreck stands since the last respawn
    platform::Ref<platform::SceneObject> instantiatedCar;

    static void describe(platform::Schema<Ground>& s);

    void onStart() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    platform::Routine wait();
};

}  // namespace game
