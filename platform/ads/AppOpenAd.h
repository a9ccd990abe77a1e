#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "FullScreenAd.h"

namespace platform::ads {

// A full-screen ad shown when the game comes to the foreground (AdOverlay/AppOpen).
class AppOpenAd : public FullScreenAd {
public:
    using LoadCompletion =
        std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

    // Made by load(); one made directly never loads.
    explicit AppOpenAd(std::string adUnit) : FullScreenAd(AdFormat::AppOpen, std::move(adUnit)) {}

    // Completes once, in a later frame (after latency.seconds), with either an ad or an error.
    static void load(std::string adUnit, const AdRequest& request, LoadCompletion completion);
    // Covers the screen; the closed event follows the dismissal.
    void show();
};

}  // namespace platform::ads
