#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

class GameManager;

// On the player's vehicle: collects coins (counter, reward, respawn point), detects the finish
// and keeps the motor's sound volume in line with the sound setting.
class CarTriger : public platform::Component {
public:
    platform::Ref<platform::SceneObject> SucParti;
    platform::Ref<GameManager> GM;
    platform::Ref<platform::SceneObject> temp;  // the latest coin
    int count = 0;
    float enginevalue = 0;
    float soundvalue = 0;

    static void describe(platform::Schema<CarTriger>& s);

    void onUpdate() override;
    void onTriggerEnter(platform::Collider& other) override;

    void checkvaluem();
    void updateCoins();

    static constexpr int kCoinValue = 10;
    // Coins picked up in this run; unlike `count`, the finish does not clear it.
    int collected() const { return collected_; }

private:
    platform::Routine coinsDest();
    platform::Routine wait();
    void pickCoin(platform::SceneObject& coin);
    void finish(platform::SceneObject& finishTrigger);
    int collected_ = 0;
};

}  // namespace game
