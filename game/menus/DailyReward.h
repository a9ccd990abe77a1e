#pragma once

#include <vector>

#include "platform/os/DateTime.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

// Coins once a calendar day, in a cycle of seven rising amounts: when the scene starts either
// today's day button is the one that can be pressed, or the unlock-everything offer shows.
class DailyReward : public platform::Component {
public:
    platform::Ref<platform::ui::Image> RewardsPanel;
    std::vector<platform::Ref<platform::ui::Button>> dayRewardButton;  // child 0: the due highlight
    platform::Ref<platform::ui::Image> RewardCollectedPanel;
    int totalLevels = 0;  // published as "TotalNumberoflevels"
    int _Today = 0;
    int _NextDay = 0;
    platform::Ref<platform::SceneObject> RewardCanvs;
    platform::Ref<platform::SceneObject> unlockEverythingCanvas;

    static void describe(platform::Schema<DailyReward>& s);

    void onStart() override;

    void CollectReward(int dayToGet);
    void hideTarget(platform::SceneObject* targ);
    void GetR() {}

    // Whether a reward is due today, from the stored due date (or, in a store from before it
    // had one, the day of the year in "NextDay").
    static bool rewardDue(const platform::os::DateTime& today);
    // yyyymmdd of a date.
    static int dateNumber(const platform::os::DateTime& date);

private:
    platform::Routine startRoutine_();
    void lockDayButtons();
};

}  // namespace game
