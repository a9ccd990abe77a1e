/*
 * Runs app-open ads through the shared full-screen flow: the loaded base pointer is cast back to
 * the type made here, and showing passes no reward handler.
 */
#include "AppOpenAd.h"

namespace platform::ads {

void AppOpenAd::load(std::string adUnit, const AdRequest&, LoadCompletion completion) {
    startLoad(std::make_shared<AppOpenAd>(std::move(adUnit)),
              [completion = std::move(completion)](std::shared_ptr<FullScreenAd> ad,
                                                   std::optional<AdError> error) {
                  if (completion) completion(std::static_pointer_cast<AppOpenAd>(ad), error);
              });
}

void AppOpenAd::show() {
    present(nullptr);
}

}  // namespace platform::ads
