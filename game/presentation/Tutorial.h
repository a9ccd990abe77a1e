#pragma once

#include <vector>

#include "game/presentation/InstructionsHost.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Schema.h"

namespace game {

// A fixed sequence of steps in the gameplay scene: each shows its step object, lets it play its
// "show" animation and offers OK; skip is offered throughout. The end hands the level over to
// its start countdown.
class Tutorial : public platform::Component {
public:
    platform::Ref<platform::SceneObject> OkButton;
    platform::Ref<platform::SceneObject> skipBtn;
    std::vector<platform::Ref<platform::SceneObject>> OnObjects;  // one per step, in order
    int counter = 0;                                              // the current step
    InstructionsHost* GM = nullptr;                               // found when the tutorial starts
    std::vector<platform::Ref<platform::SceneObject>> btnPos;     // where OK sits, per step
    std::vector<platform::Ref<platform::SceneObject>> skippos;    // where skip sits, per step

    static void describe(platform::Schema<Tutorial>& s);

    void onStart() override;

    void chaloOk();
    void skipTout();

private:
    platform::Routine stepRoutine();
    platform::Routine confirmRoutine();
    bool lastStep() const { return counter >= static_cast<int>(OnObjects.size()) - 1; }
    platform::SceneObject* stepObject() const;
    void setShow(bool show) const;
    // Asks the level for its countdown once, marks the tutorial done and ends it.
    void handOver();

    platform::Ref<platform::Component> gmAlive_;  // GM goes with its scene
    bool confirming_ = false;
};

}  // namespace game
