#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// A timed loading screen: counts from its preset percentage to 100 in steps of 0.1 s, asks
// for the app-open ad, then loads its scene.
class LoadingScript : public platform::Component {
public:
    std::string sceneToLoad;
    int32_t templevelID = 0;  // kept with the scene; read by nothing
    int32_t LoadingNumber = 0;
    platform::Ref<platform::ui::Image> loadingFiller;  // required
    platform::Ref<platform::ui::Text> loadingText;     // required

    void onStart() override;

    static void describe(platform::Schema<LoadingScript>& s);

private:
    platform::Routine Count();
};

}  // namespace game
