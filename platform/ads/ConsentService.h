#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AdTypes.h"

namespace platform::ads {

class SimulatedNetwork;

enum class DebugGeography { Disabled, Regulated, NotRegulated };

// What the game passes to the consent update.
struct ConsentRequestParameters {
    bool tagUnderAgeOfConsent = false;
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceIds;
};

// The user-consent service: AdSdk::current().consent(). Completions run once, on the main
// thread, in a later frame, never inside the call (the idle service's fail at once).
//
// The status starts at consent.statusAtStart. The update turns NotYetDetermined into Required
// (the simulated player lives where consent is asked for) and leaves a known status alone.
// The form is a dialog in the interface model (AdOverlay/Consent: Title, Message, Consent,
// Decline). Consent: status Obtained, completion without error. Decline: the dialog closes,
// the status stays Required, the completion carries UserDeclined "The user declined consent".
// Like a device's consent store, the answer outlives the process (settings.consentFile): the
// next launch starts with it.
class ConsentService {
public:
    using Completion = std::function<void(std::optional<AdError> error)>;

    explicit ConsentService(SimulatedNetwork& network);

    // Completes with an error when consent.updateError is set, or offline when loads fail
    // offline; otherwise without, after latency.seconds.
    void requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  Completion completion);
    ConsentStatus consentStatus() const { return status_; }
    // Ads may be requested: consent obtained or not required.
    bool canRequestAds() const;
    // Whether the game should offer a privacy options entry (consent was asked for here).
    bool privacyOptionsRequired() const;

    // Status Required: shows the form once it has loaded (latency.seconds, counted from the
    // last update, which fetches it too), completes once it closes;
    // consent.formError makes it complete with an error and show nothing. A player who has
    // declined is not asked again (only the privacy options change the answer): the completion
    // carries UserDeclined at once. Any other status: completes in the next frame without
    // showing anything.
    void loadAndShowConsentFormIfRequired(Completion completion);
    // Shows the dialog again (AdOverlay/PrivacyOptions); Consent sets Obtained, Decline sets
    // Required; completes without error once closed (with an error if something else is on
    // screen).
    void showPrivacyOptionsForm(Completion completion);

    // The parameters of the last update, for tests.
    const std::optional<ConsentRequestParameters>& lastParameters() const { return last_; }
    // Forgets the answer, also the remembered one: back to consent.statusAtStart.
    void reset();

private:
    void showForm(bool privacyOptions, Completion completion);
    ConsentStatus statusAtStart();  // also learns a remembered decline
    void remember() const;

    SimulatedNetwork& network_;
    bool declined_ = false;  // the player said no, in this launch or an earlier one
    ConsentStatus status_;
    bool asked_ = false;
    std::optional<ConsentRequestParameters> last_;
    std::optional<double> formReadyAt_;  // on the network's clock, once an update has asked
};

}  // namespace platform::ads
