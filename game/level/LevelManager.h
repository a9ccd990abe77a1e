#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

class GameManager;

// The descriptor on a level zone's root: where the level starts and ends, its coins, its time
// and whether finishing it asks for a rating first.
class LevelManager : public platform::Component {
public:
    platform::Ref<platform::SceneObject> levelS, levelE;
    std::vector<platform::Ref<platform::SceneObject>> EnableObjects;
    std::vector<platform::Ref<platform::SceneObject>> DisableObjects;
    // Set in the scene: the controller calls LevelRequirement before this zone has started.
    platform::Ref<GameManager> GM;
    int totalCoins = 0;
    float totalTime = 0;
    bool rateUs = false;

    static void describe(platform::Schema<LevelManager>& s);

    void onStart() override;

    void LevelRequirement();
    void LevelPositions();
    void EnAbled();
    void DisAbled();
};

}  // namespace game
