/*
 * Runs interstitial ads through the shared full-screen flow: the completion gets the loaded ad
 * cast back to its own type, or null with the error, and no reward is involved.
 */
#include "InterstitialAd.h"

namespace platform::ads {

void InterstitialAd::load(std::string adUnit, const AdRequest&, LoadCompletion completion) {
    startLoad(std::make_shared<InterstitialAd>(std::move(adUnit)),
              [completion = std::move(completion)](std::shared_ptr<FullScreenAd> ad,
                                                   std::optional<AdError> error) {
                  if (completion) completion(std::static_pointer_cast<InterstitialAd>(ad), error);
              });
}

void InterstitialAd::show() {
    present(nullptr);
}

}  // namespace platform::ads
