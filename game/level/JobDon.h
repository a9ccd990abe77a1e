#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Image.h"

namespace game {

// The win panel's first page offers to double the reward by video; either answer leads to the
// page with the way on.
class JobDon : public platform::Component {
public:
    platform::Ref<platform::ui::Image> GoodDon_Popup, LevelComplete_Popup;

    static void describe(platform::Schema<JobDon>& s);
    void onStart() override;
    void NoThanks();
    void DoubleCOins();

private:
    bool answered_ = false;
};

}  // namespace game
