/*
 * Gives ad formats and consent states their fixed text names, which match the fill.* key endings
 * and the consent.statusAtStart values, and recognises test ad units.
 */
#include "AdTypes.h"

namespace platform::ads {

std::string_view toString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::RewardedInterstitial:
            return "rewardedInterstitial";
        case AdFormat::AppOpen:
            return "appOpen";
        case AdFormat::Video:
            return "video";
    }
    // Reached only by a value outside the enumerators; a new format needs its own case above.
    return "unknown";
}

std::string_view toString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::NotYetDetermined:
            return "not-determined";
        case ConsentStatus::NotRequired:
            return "not-required";
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::Obtained:
            return "obtained";
    }
    return "unknown";
}

bool TestAdUnits::isTestUnit(std::string_view adUnit) {
    // Whole strings are compared exactly, so a differing case or a stray space does not match.
    return adUnit == banner || adUnit == interstitial || adUnit == rewardedInterstitial ||
           adUnit == appOpen || adUnit == videoPlacement;
}

}  // namespace platform::ads
