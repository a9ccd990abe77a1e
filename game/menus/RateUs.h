#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

// The star-rating prompt the gameplay scene shows when a flagged level is completed: a good
// rating opens the game's store page, and either answer lets the level's win go on (through
// the level's RatingHost).
class RateUs : public platform::Component {
public:
    platform::Ref<platform::ui::Button> Submit_Btn;
    std::vector<platform::Ref<platform::ui::Image>> Stars;
    platform::AssetName ratedStar, unratedstar;
    platform::Ref<platform::ui::Image> Emojies;
    std::vector<platform::AssetName> picEmoj;  // entry r - 1 for a rating of r
    int Rating = 4;
    platform::Ref<platform::SceneObject> star_Panel, feedback_Panel;

    static void describe(platform::Schema<RateUs>& s);

    void onStart() override;

    void PickStar(int value);
    void SubmitRating();
    void Later();
    void RatingDone();
};

}  // namespace game
