#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Text.h"

namespace game {

// Types Statement into a text widget letter by letter when it starts, after what the widget
// already shows, with a click for every letter.
class T_Text : public platform::Component {
public:
    std::string Statement;
    platform::Ref<platform::ui::Text> MyText;
    platform::AssetName clip;

    static void describe(platform::Schema<T_Text>& s);

    void onStart() override;
    // Plays the click once on this object's audio source.
    void ButtonClick();

private:
    platform::Routine typeStatement();
};

}  // namespace game
