#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

class GameManager;

// Shows the level reward or the money balance once, when its object is first shown: on the
// win panel, the reward of the level just won.
class UpdateScore : public platform::Component {
public:
    enum class updateScore { levelReward, totalReward };

    platform::Ref<GameManager> GM;
    updateScore scoreUpdate = updateScore::levelReward;

    static void describe(platform::Schema<UpdateScore>& s);
    void onStart() override;
};

}  // namespace game
