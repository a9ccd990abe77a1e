/*
 * Runs the consent exchange with the ad SDK and starts the ad service when the answer allows it.
 * GatherConsent requests an update, whose answer either opens the consent form or moves on to the
 * splash screen. Meanwhile onUpdate polls the status, and the first Obtained it sees leads to
 * Consent_Done, whichever path produced it; a form error leads to LoadGame instead. Starting ads
 * takes an AdManagement instance, a connection and a status that permits requests.
 */
#include "PelionConsentController.h"

#include "AdManagement.h"
#include "GameLoad.h"
#include "platform/ads/AdSdk.h"

namespace game {

using platform::guarded;
using platform::ads::AdError;
using platform::ads::AdSdk;
using platform::ads::ConsentStatus;

namespace {

// Tests the instance first, so a true result also lets the caller use AdManagement::instance
// without a null check of its own.
bool reachable() {
    return AdManagement::instance && AdManagement::instance->IsInternetConnection();
}

}  // namespace

void PelionConsentController::describe(platform::Schema<PelionConsentController>& s) {
    s.op("Consent_Done", &PelionConsentController::Consent_Done)
        .op("LoadGame", &PelionConsentController::LoadGame)
        .op("OpenPrivacyOptions", &PelionConsentController::OpenPrivacyOptions);
}

ConsentStatus PelionConsentController::status() const {
    return AdSdk::current().consent().consentStatus();
}

bool PelionConsentController::CanRequestAds() const {
    const ConsentStatus s = status();
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

// A returning player's stored consent is seen here on the first frame, before the update
// answers; a fresh one once the form has been accepted.
void PelionConsentController::onUpdate() {
    // Consent_Done sets Check, which ends the polling. NotRequired does not count here; the
    // update's answer in GatherConsent deals with it.
    if (!Check && status() == ConsentStatus::Obtained) Consent_Done();
}

void PelionConsentController::GatherConsent(ConsentCompletion onComplete) {
    const platform::ads::ConsentRequestParameters parameters{
        /*tagUnderAgeOfConsent=*/false, platform::ads::DebugGeography::Disabled, {}};
    auto answered = [onComplete = std::move(onComplete)](PelionConsentController& self,
                                                         std::optional<AdError> error) {
        if (error) {
            if (onComplete) onComplete(error->message);
            return;
        }
        if (self.status() == ConsentStatus::Required) {
            if (GameLoad::Instance) GameLoad::Instance->ShowConsentLoading();
            // Without an error the per-frame check carries on once consent is obtained.
            AdSdk::current().consent().loadAndShowConsentFormIfRequired(
                guarded(&self, [](PelionConsentController& c, std::optional<AdError> formError) {
                    if (formError) c.LoadGame();
                }));
            return;
        }
        if (GameLoad::Instance) GameLoad::Instance->ShowSplashLoading();
        // The empty result below is passed on only after InitializeAds has been called.
        if (!reachable() || !self.CanRequestAds()) return;
        AdManagement::instance->InitializeAds();
        if (onComplete) onComplete(std::nullopt);
    };
    AdSdk::current().consent().requestConsentInfoUpdate(parameters,
                                                        guarded(this, std::move(answered)));
}

void PelionConsentController::initializeAdsIfAllowed() {
    if (reachable() && CanRequestAds()) AdManagement::instance->InitializeAds();
}

void PelionConsentController::Consent_Done() {
    Check = true;
    if (GameLoad::Instance) {
        GameLoad::Instance->ShowSplashLoading();
        GameLoad::Instance->HideConsentLoading();
    }
    initializeAdsIfAllowed();
}

// Switches screens as Consent_Done does but leaves Check as it is, so after a form error onUpdate
// can still pick up consent obtained later.
void PelionConsentController::LoadGame() {
    if (GameLoad::Instance) {
        GameLoad::Instance->ShowSplashLoading();
        GameLoad::Instance->HideConsentLoading();
    }
    initializeAdsIfAllowed();
}

void PelionConsentController::OpenPrivacyOptions() {
    // The form's error is not looked at: the status read once the form answers decides. Obtained
    // or NotRequired may start ads, any other status reports a withdrawal.
    AdSdk::current().consent().showPrivacyOptionsForm(
        guarded(this, [](PelionConsentController& self, std::optional<AdError>) {
            if (!AdManagement::instance) return;
            if (!self.CanRequestAds()) AdManagement::instance->ConsentWithdrawn();
            // Given now after a refusal: the start-up that the refusal stopped can happen.
            else
                self.initializeAdsIfAllowed();
        }));
}

}  // namespace game
