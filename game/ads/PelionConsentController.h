#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Gathers the player's consent through the ad SDK's consent service and leads the start-up
// scene from its consent screen to its splash loading screen.
class PelionConsentController : public platform::Component {
public:
    // Receives the error text of a failed consent update, or nothing.
    using ConsentCompletion = std::function<void(std::optional<std::string> error)>;

    bool Check = false;

    static void describe(platform::Schema<PelionConsentController>& s);

    void onUpdate() override;

    // The consent service allows ad requests: consent obtained or not required.
    bool CanRequestAds() const;

    void GatherConsent(ConsentCompletion onComplete);
    void Consent_Done();
    void LoadGame();
    void OpenPrivacyOptions();

private:
    platform::ads::ConsentStatus status() const;
    void initializeAdsIfAllowed();
};

}  // namespace game
