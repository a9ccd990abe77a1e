#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "AdTypes.h"

namespace platform::ads {

// What the interstitial, rewarded interstitial and app-open ads share. The game holds them as
// shared_ptr; every event the stand-in queues holds the ad weakly, so an ad the game released
// or destroyed hears nothing more. Handlers run on the main thread in a later frame, never inside
// the call that caused them.
//
// Life of an ad: load() completes with the ad (canShowAd() true) or an error; show() covers the
// screen with a full-screen panel (AdOverlay/<Format>) until the viewer closes it; closing
// raises the closed event once; after that the ad is used up (canShowAd() false). A show that
// cannot happen (not loaded, shown before, destroyed, another ad on screen, show.failure)
// raises the show-failed event instead, and the ad is used up as well, unless it was never
// loaded or only had to wait for another ad on screen.
//
// As on a phone, Close shows only once the countdown has run out ("Close in 3"; a rewarded ad's
// "Reward in 5" must run out for the reward), and the auto viewer closes interstitials and
// app-open ads then. A rewarded ad that ends earlier (the auto viewer closing it early, the
// overlay taken down) earns nothing.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(AdFormat format, std::string adUnit);
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    const std::string& adUnit() const { return adUnit_; }

    // Loaded, never shown, not destroyed, and the ad service is running.
    bool canShowAd() const;
    bool isShowing() const { return showing_; }
    bool isDestroyed() const { return destroyed_; }
    // Releases the ad: takes its panel down if shown (without a closed event) and silences it.
    void destroy();

    // Handlers run once per event; the id unsubscribes.
    int subscribeClosed(std::function<void()> handler);
    int subscribeShowFailed(std::function<void(const AdError&)> handler);
    int subscribeOpened(std::function<void()> handler);
    int subscribeClicked(std::function<void()> handler);
    void unsubscribe(int id);

protected:
    using LoadDone = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    // Runs a load for `ad` and completes once, in a later frame.
    static void startLoad(std::shared_ptr<FullScreenAd> ad, LoadDone done);
    // Shows the ad; `onReward` only for rewarded formats.
    void present(std::function<void(const Reward&)> onReward);

private:
    void raiseShowFailed(AdError error);

    AdFormat format_;
    std::string adUnit_;
    bool loaded_ = false;
    bool used_ = false;
    bool showing_ = false;
    bool destroyed_ = false;
    int nextId_ = 1;
    std::map<int, std::function<void()>> closed_;
    std::map<int, std::function<void(const AdError&)>> showFailed_;
    std::map<int, std::function<void()>> opened_;
    std::map<int, std::function<void()>> clicked_;
};

}  // namespace platform::ads
