#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "FullScreenAd.h"

namespace platform::ads {

// A full-screen ad between screens of the game (AdOverlay/Interstitial).
class InterstitialAd : public FullScreenAd {
public:
    using LoadCompletion =
        std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;

    // Made by load(); one made directly never loads.
    explicit InterstitialAd(std::string adUnit)
        : FullScreenAd(AdFormat::Interstitial, std::move(adUnit)) {}

    // Completes once, in a later frame (after latency.seconds), with either an ad or an error.
    static void load(std::string adUnit, const AdRequest& request, LoadCompletion completion);
    // Covers the screen; the closed event follows the dismissal.
    void show();
};

}  // namespace platform::ads
