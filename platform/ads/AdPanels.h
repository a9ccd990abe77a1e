#pragma once

#include <string>

#include "AdCreative.h"
#include "AdTypes.h"
#include "platform/runtime/SceneObject.h"

namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

namespace platform::ads {

// How the simulated network's ads and consent forms look: their panels in the interface model,
// built from a creative. What the panels do (countdowns, clicks, closing) stays with
// SimulatedNetwork and BannerView. Every ad carries a "Test ad" tag (child TestAd).
class AdPanels {
public:
    // Dresses a banner panel of `size`, placed by the caller: the creative's art, its headline
    // (child Label), its call to action (child Action) and the tag.
    static void banner(SceneObject& panel, AdSize size, const AdCreative& creative,
                       const AssetName& buttonSprite);

    // A full-screen panel covering `parent`, opaque and hit-testable so nothing of the game is
    // clicked through it: the creative's picture, advertiser and headline, the call to action
    // (child Visit), and a top bar with the tag, the countdown text (child Countdown) and the
    // Close button, which starts hidden.
    struct FullScreen {
        SceneObject* panel = nullptr;
        ui::Text* countdown = nullptr;
        ui::Button* visit = nullptr;
        ui::Button* close = nullptr;
    };
    static FullScreen fullScreen(SceneObject& parent, std::string name, const AdCreative& creative,
                                 const AssetName& buttonSprite);

    // The consent form (or the privacy options form) covering `parent`: a card with Title,
    // Message and the buttons Consent and Decline.
    struct Dialog {
        SceneObject* dialog = nullptr;
        ui::Button* consent = nullptr;
        ui::Button* decline = nullptr;
    };
    static Dialog consentDialog(SceneObject& parent, bool privacyOptions);

    // What a full-screen ad's countdown says with `remaining` seconds to go: "Close in 3", a
    // rewarded ad's "Reward in 5", a plain video's "Ad ends in 5".
    static std::string countdownText(AdFormat format, bool rewarded, double remaining);
};

}  // namespace platform::ads
