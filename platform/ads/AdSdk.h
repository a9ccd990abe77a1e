#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "AdNetworkSettings.h"
#include "AdTypes.h"
#include "AppOpenAd.h"
#include "BannerView.h"
#include "ConsentService.h"
#include "InterstitialAd.h"
#include "RewardedInterstitialAd.h"
#include "SimulatedNetwork.h"
#include "platform/runtime/CurrentInstance.h"

namespace platform {
class Runtime;
}

namespace platform::ads {

// The mobile ad SDK as the game sees it: AdSdk::current(). The app makes one after its runtime
// (and destroys it before); tests make their own. It owns the simulated network, which is a
// frame-loop system of that runtime.
//
// Every completion, closed, reward and app-state event is queued and delivered on the main
// thread in a later frame (the next one, or after latency.seconds for loads), never inside the
// call that caused it. Handlers the game passes may be wrapped with platform::guarded; an ad or
// banner the game has released hears nothing more.
class AdSdk : public CurrentInstance<AdSdk> {
public:
    explicit AdSdk(Runtime& runtime, AdNetworkSettings settings = {});
    ~AdSdk();
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // The live instance (the newest one made); with none, idle(): an ad service that is never
    // ready. It fills nothing, shows nothing, never starts, and reports each of these through
    // the usual completions and failure handlers, at once.
    static AdSdk& current();
    static AdSdk& idle();

    // The option that raises ad events on the main thread. The stand-in always delivers on the
    // main thread; the call is recorded (setOption.mainThreadEvents).
    void setRaiseEventsOnMainThread(bool value);
    bool raisesEventsOnMainThread() const { return mainThreadEvents_; }

    // App-state notifications: handlers hear Foreground / Background in a later frame after
    // notifyAppState (called by the window backend on focus changes, and by tests).
    int subscribeAppState(std::function<void(AppState)> handler);
    void unsubscribeAppState(int id);
    void notifyAppState(AppState state);
    AppState appState() const { return appState_; }

    // Completes once, after latency.seconds; a second call completes too (already initialised).
    void initialize(std::function<void(const InitializationStatus&)> completion);
    bool isInitialized() const { return initialized_; }

    // Runs `action` on the main thread during a later frame update. Safe from any thread.
    void runInNextFrame(std::function<void()> action);

    ConsentService& consent() { return consent_; }

    // A banner that shows nothing until loaded and shown (see BannerView).
    std::shared_ptr<BannerView> createBanner(std::string adUnit, AdSize size,
                                             AdPosition position = AdPosition::TopRight);

    // The simulated network: settings (change them directly in tests), the call log, the
    // overlay.
    SimulatedNetwork& network() { return network_; }
    AdNetworkSettings& settings() { return network_.settings(); }
    const AdCallLog& calls() const { return network_.calls(); }

private:
    explicit AdSdk(Unlisted);

    SimulatedNetwork network_;
    ConsentService consent_;
    bool mainThreadEvents_ = false;
    bool initialized_ = false;
    AppState appState_ = AppState::Foreground;
    int nextId_ = 1;
    std::map<int, std::function<void(AppState)>> appStateHandlers_;
    int bannerCount_ = 0;
};

}  // namespace platform::ads
