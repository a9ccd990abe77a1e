#include "RewardedInterstitialAd.h"

namespace platform::ads {

void RewardedInterstitialAd::load(std::string adUnit, const AdRequest&, LoadCompletion completion) {
    startLoad(std::make_shared<RewardedInterstitialAd>(std::move(adUnit)),
              [completion = std::move(completion)](std::shared_ptr<FullScreenAd> ad,
                                                   std::optional<AdError> error) {
                  if (completion)
                      completion(std::static_pointer_cast<RewardedInterstitialAd>(ad), error);
              });
}

void RewardedInterstitialAd::show(RewardCallback onReward) {
    // A rewarded show without a callback still runs its countdown for the reward.
    if (!onReward) onReward = [](const Reward&) {};
    present(std::move(onReward));
}

}  // namespace platform::ads
