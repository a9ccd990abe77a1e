#pragma once

#include <functional>

#include "platform/runtime/Ref.h"

namespace game {

// The one way the game asks for a rewarded video: shows the ad service's rewarded
// interstitial and runs the success action once the reward is earned, or the failure action
// at once when no video is loaded. Only the latest request is remembered.
//
// The reward arrives frames later, perhaps after the requester's scene is gone: a component
// passes actions wrapped with platform::guarded, or uses the member-function overload.
class WatchVideo {
public:
    using Action = std::function<void()>;

    WatchVideo() = delete;

    static inline Action currentVideoWatchedCallback;
    static inline Action currentVideoNotWatchedCallback;

    static void WatchRewardedVideo(Action VideoWatchedCallback, Action VideoNotWatchedCallback);
    // The same, with two operations of a component that do nothing once it is destroyed.
    template <class T>
    static void WatchRewardedVideo(T* requester, void (T::*watched)(), void (T::*notWatched)()) {
        WatchRewardedVideo(platform::guarded(requester, watched),
                           platform::guarded(requester, notWatched));
    }

    static void ShowRewardedInterstitialAd();
    static void VideoWatched();
    static void VideoNotWatched();
};

}  // namespace game
