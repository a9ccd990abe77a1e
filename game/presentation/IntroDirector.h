#pragma once

#include <string>

#include "CameraMoveLeft.h"
#include "CameraMoveRight.h"
#include "EyeCutScene.h"
#include "MoveMouse.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Schema.h"

namespace game {

// The first-run intro, in order: the player wakes (an eye blink), the camera looks round the
// player, the player walks to the parked 4x4 (a crate falls off its rack on the way), the
// camera circles the vehicle and holds until the player answers, then the main menu. Skip
// leaves at any moment; ending or skipping marks the intro seen.
class IntroDirector : public platform::Component {
public:
    platform::Ref<EyeCutScene> wakeCut;
    platform::Ref<CameraMoveRight> lookAround;    // round the player as the eyes open
    platform::Ref<CameraMoveLeft> vehicleCircle;  // round the vehicle, held by `chat`
    platform::Ref<platform::SceneObject> player;  // walks only while the intro lets it
    platform::Ref<MoveMouse> crate;  // falls once the player comes within crateDropDistance
    float crateDropDistance = 8;
    platform::Ref<platform::SceneObject> walkHint;        // shown while the player walks
    platform::Ref<platform::SceneObject> onFootControls;  // the touch stick and buttons, likewise
    platform::Ref<platform::SceneObject> chatPanel;       // shown while the vehicle circle holds
    std::string nextScene;

    static void describe(platform::Schema<IntroDirector>& s);

    void onStart() override;
    void onUpdate() override;
    // The player's collider in the volume round the vehicle (relayed to this object).
    void onTriggerEnter(platform::Collider& other) override;

    void Skip();

    enum class Phase { Waking, LookingAround, Walking, AtVehicle, Done };
    Phase phase() const { return phase_; }

private:
    platform::Routine Play();
    void letWalk(bool walking);
    void finish();

    Phase phase_ = Phase::Waking;
};

}  // namespace game
