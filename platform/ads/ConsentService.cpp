/*
 * Keeps the player's consent answer and decides when the form has to be shown. The status comes
 * from the settings or the remembered file, moves on when an update completes, and is settled by
 * the form's answer, which is written back to the file. A separate declined flag tells a Required
 * status that was already refused from one not yet asked. Completions go through the network's
 * queue, and the update should complete before the form is requested, since that request looks at
 * the status as it stands.
 */
#include "ConsentService.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "SimulatedNetwork.h"
#include "platform/runtime/Log.h"

namespace platform::ads {

namespace {

constexpr const char* kObtained = "obtained";
constexpr const char* kDeclined = "declined";

}  // namespace

// The order of the fields matters: statusAtStart() may set declined_, which is declared before
// status_ and so already has its default. Declared after it, the default would wipe out a
// remembered refusal.
ConsentService::ConsentService(SimulatedNetwork& network)
    : network_(network), status_(statusAtStart()) {}

ConsentStatus ConsentService::statusAtStart() {
    const AdNetworkSettings& s = network_.settings();
    if (s.consentStatusForced || s.consentFile.empty()) return s.consentStatusAtStart;
    std::ifstream in(s.consentFile);
    std::string answer;
    // A missing or empty file counts as never asked. Reading one word also skips the line end that
    // remember() writes.
    if (!in || !(in >> answer)) return s.consentStatusAtStart;
    if (answer == kObtained) return ConsentStatus::Obtained;
    if (answer == kDeclined) {
        // Required together with this flag makes loadAndShowConsentFormIfRequired report the
        // refusal instead of asking again.
        declined_ = true;
        return ConsentStatus::Required;
    }
    Log::warning("Consent: " + s.consentFile.string() + " holds no answer; asking again");
    return s.consentStatusAtStart;
}

// Written whole, then moved into place: a crash never leaves half an answer.
void ConsentService::remember() const {
    const auto& file = network_.settings().consentFile;
    if (file.empty()) return;
    const auto temporary = file.string() + ".new";
    {
        // The stream closes at the end of this block, before the rename, since some systems refuse
        // to move an open file.
        std::ofstream out(temporary, std::ios::trunc);
        out << (status_ == ConsentStatus::Obtained ? kObtained : kDeclined) << "\n";
        // Flushing brings out a failed write here, while the previous answer is still in place.
        if (!out.flush()) {
            Log::warning("Consent: the answer could not be kept in " + file.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec)
        Log::warning("Consent: the answer could not be kept in " + file.string() + " (" +
                     ec.message() + ")");
}

bool ConsentService::canRequestAds() const {
    return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
}

bool ConsentService::privacyOptionsRequired() const {
    return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::Required;
}

void ConsentService::reset() {
    status_ = network_.settings().consentStatusAtStart;
    // Without a ready time, the next form waits the full latency.
    formReadyAt_.reset();
    asked_ = false;
    declined_ = false;
    // The error is ignored: a file that was never written is nothing to report.
    std::error_code ec;
    if (!network_.settings().consentFile.empty())
        std::filesystem::remove(network_.settings().consentFile, ec);
}

void ConsentService::requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                              Completion completion) {
    network_.calls().record("consent.update");
    last_ = parameters;
    std::optional<AdError> error;
    if (network_.settings().consentUpdateError)
        error = AdError{AdErrorCode::Internal, "Consent information could not be updated"};
    else if (network_.failsOffline())
        error = AdError{AdErrorCode::Network, "No network connection"};
    // The form comes down with the information, so a player who must be asked waits for the
    // network once, not twice.
    if (!error) formReadyAt_ = network_.clock() + network_.settings().latencySeconds;
    // The service and its queue belong to the same AdSdk, so `this` outlives the event.
    network_.post(
        [this, error, completion = std::move(completion)] {
            // Only an undetermined status moves on, so an answer already known survives later
            // updates.
            if (!error && status_ == ConsentStatus::NotYetDetermined)
                status_ = ConsentStatus::Required;
            if (completion) completion(error);
        },
        true);
}

void ConsentService::loadAndShowConsentFormIfRequired(Completion completion) {
    network_.calls().record("consent.loadAndShow");
    // Tests the status at the time of the call. Called while still NotYetDetermined, before the
    // update has completed, this finishes without a form.
    if (status_ != ConsentStatus::Required) {
        network_.post([completion = std::move(completion)] {
            if (completion) completion(std::nullopt);
        });
        return;
    }
    if (declined_) {
        network_.post(
            [completion = std::move(completion)] {
                if (completion)
                    completion(AdError{AdErrorCode::UserDeclined, "The user declined consent"});
            },
            true);
        return;
    }
    if (network_.settings().consentFormError) {
        network_.post(
            [completion = std::move(completion)] {
                if (completion)
                    completion(
                        AdError{AdErrorCode::Internal, "The consent form could not be loaded"});
            },
            true);
        return;
    }
    // Waits only for what is left of the fetch. With an update at clock 10 and a latency of 2 the
    // form is ready at 12: asked for at 11 it waits 1, at 15 it waits 0.
    const double loading = formReadyAt_ ? std::max(0.0, *formReadyAt_ - network_.clock())
                                        : network_.settings().latencySeconds;
    network_.postAfter(
        [this, completion = std::move(completion)]() mutable {
            showForm(false, std::move(completion));
        },
        loading);
}

void ConsentService::showPrivacyOptionsForm(Completion completion) {
    network_.calls().record("consent.privacyOptions");
    showForm(true, std::move(completion));
}

void ConsentService::showForm(bool privacyOptions, Completion completion) {
    // Shared because either the form's answer or the branch for a form that did not open will need
    // it; moving it into the first would leave the second empty.
    auto shared = std::make_shared<Completion>(std::move(completion));
    const bool shown =
        network_.presentConsentForm(privacyOptions, [this, privacyOptions, shared](bool consented) {
            asked_ = true;
            std::optional<AdError> error;
            declined_ = !consented;
            if (consented) {
                status_ = ConsentStatus::Obtained;
            } else {
                // Also withdraws an earlier consent: a refusal in the privacy options takes
                // Obtained back to Required, and canRequestAds() turns false.
                status_ = ConsentStatus::Required;
                // Declining the first form is an error the game carries on from; changing one's
                // mind in the privacy options is not.
                if (!privacyOptions)
                    error = AdError{AdErrorCode::UserDeclined, "The user declined consent"};
            }
            // Comes after the status change, because it writes the answer that status_ holds.
            remember();
            network_.post([shared, error] {
                if (*shared) (*shared)(error);
            });
        });
    if (!shown) {
        const AdError error =
            network_.isIdle()
                ? AdError{AdErrorCode::Internal, "No ad service is running"}
                : AdError{AdErrorCode::AlreadyShowing, "Another form or ad is on screen"};
        network_.post([shared, error] {
            if (*shared) (*shared)(error);
        });
    }
}

}  // namespace platform::ads
