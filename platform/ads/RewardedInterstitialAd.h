#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "FullScreenAd.h"

namespace platform::ads {

// A full-screen video that pays a reward when watched to the end of its countdown
// (AdOverlay/RewardedInterstitial, "Reward in 5").
class RewardedInterstitialAd : public FullScreenAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad,
                                              std::optional<AdError> error)>;
    using RewardCallback = std::function<void(const Reward& reward)>;

    // Made by load(); one made directly never loads.
    explicit RewardedInterstitialAd(std::string adUnit)
        : FullScreenAd(AdFormat::RewardedInterstitial, std::move(adUnit)) {}

    // Completes once, in a later frame (after latency.seconds), with either an ad or an error.
    static void load(std::string adUnit, const AdRequest& request, LoadCompletion completion);
    // Covers the screen. `onReward` runs (in a later frame, before the closed event) once the
    // countdown has run out; closing earlier earns nothing and it never runs.
    void show(RewardCallback onReward);
};

}  // namespace platform::ads
