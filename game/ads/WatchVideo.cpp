#include "WatchVideo.h"

#include "AdManagement.h"

namespace game {

void WatchVideo::WatchRewardedVideo(Action VideoWatchedCallback, Action VideoNotWatchedCallback) {
    currentVideoWatchedCallback = std::move(VideoWatchedCallback);
    currentVideoNotWatchedCallback = std::move(VideoNotWatchedCallback);
    ShowRewardedInterstitialAd();
}

void WatchVideo::ShowRewardedInterstitialAd() {
    AdManagement* ads = AdManagement::instance;
    if (!ads || !ads->_rewardedInterstitialAd) {
        VideoNotWatched();
        return;
    }
    ads->_rewardedInterstitialAd->show([](const platform::ads::Reward&) { VideoWatched(); });
}

// The actions are copied before they run: one may start a new request, which replaces the
// stored pair while it is still running.
void WatchVideo::VideoWatched() {
    if (Action action = currentVideoWatchedCallback) action();
}

void WatchVideo::VideoNotWatched() {
    if (Action action = currentVideoNotWatchedCallback) action();
}

}  // namespace game
