#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Text.h"

namespace game {

// Fills a panel's texts from the run each time the panel shows: which level, the coins it
// collected and paid, why it failed, and what each video offer gives. Every text is optional.
class LevelResult : public platform::Component {
public:
    platform::Ref<platform::ui::Text> levelText;      // "Desert, level 3"
    platform::Ref<platform::ui::Text> coinsText;      // "5/12"
    platform::Ref<platform::ui::Text> coinsPaidText;  // "+50"
    platform::Ref<platform::ui::Text> reasonText;     // why the run failed
    platform::Ref<platform::ui::Text> respawnOfferText;
    platform::Ref<platform::ui::Text> doubleOfferText;
    platform::Ref<platform::ui::Text> skipOfferText;

    static void describe(platform::Schema<LevelResult>& s);
    void onEnable() override;
    void Refresh();
};

}  // namespace game
