#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "AdNetworkSettings.h"
#include "AdTypes.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"

namespace platform::ui {
class Text;
class Button;
}  // namespace platform::ui

namespace platform::ads {

// One call the game made into an ad stand-in. The call names:
//   setOption.mainThreadEvents, appState.subscribe, appState.unsubscribe, appState.notify,
//   initialize,
//   consent.update, consent.loadAndShow, consent.privacyOptions,
//   banner.create, banner.load, banner.show, banner.hide, banner.destroy,
//   interstitial.load, interstitial.show, interstitial.destroy (likewise rewardedInterstitial.*
//   and appOpen.*),
//   video.initialize, video.load, video.show
// adUnit holds the ad unit or placement where the call has one.
struct AdCall {
    std::string call;
    std::string adUnit;
};

// Every call the game made, in order, for tests to count.
class AdCallLog {
public:
    explicit AdCallLog(bool recording = true) : recording_(recording) {}
    void record(std::string call, std::string adUnit = {});
    const std::vector<AdCall>& all() const { return calls_; }
    int count(std::string_view call) const;
    int count(std::string_view call, std::string_view adUnit) const;
    void clear() { calls_.clear(); }

private:
    bool recording_;
    std::vector<AdCall> calls_;
};

// The simulated network behind AdSdk and VideoNetwork, and a frame-loop system: it decides fill
// and failures from the settings (deterministically under fill.seed), delivers queued events in
// a later frame on the main thread, and draws the ads in the interface model.
//
// The overlay is one root object, "AdOverlay", with a canvas above everything (sort order
// 30000), kept across scene loads and made on first use:
//   AdOverlay/Banners/Banner<n>            a banner panel (n counts banners from 1), with
//                                          children Label (the headline), Action and TestAd;
//                                          Banners stays below full-screen panels
//   AdOverlay/Interstitial, AdOverlay/RewardedInterstitial, AdOverlay/AppOpen, AdOverlay/Video
//                                          a full-screen panel, with children Art, Advertiser,
//                                          Headline, Visit (a click on the ad), TestAd,
//                                          Countdown and Close (shown once the countdown has
//                                          run out)
//   AdOverlay/Consent, AdOverlay/PrivacyOptions
//                                          the consent dialog, with children Title, Message,
//                                          Consent and Decline
// What the ads show comes from settings().creatives (AdPanels draws them).
// Only one full-screen panel or dialog is up at a time; it is destroyed when it closes.
//
// Everything here runs on the main thread, except post(), which any thread may call.
class SimulatedNetwork : public System {
public:
    SimulatedNetwork(Runtime& runtime, AdNetworkSettings settings);
    // The network behind the idle ad service: AdNetworkSettings::idle(), in no frame loop. Its
    // answers (all of them failures) reach their callbacks at once, it draws nothing, and it
    // keeps no call log.
    struct Idle {};
    explicit SimulatedNetwork(Idle);
    ~SimulatedNetwork() override;
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    // Direct changes take effect at the next decision (a new seed included).
    AdNetworkSettings& settings() { return settings_; }
    const AdNetworkSettings& settings() const { return settings_; }
    AdCallLog& calls() { return calls_; }
    const AdCallLog& calls() const { return calls_; }
    Runtime& runtime() { return runtime_; }
    bool isIdle() const { return idle_; }

    // The overlay root, or null before first use (or after the runtime destroyed it).
    SceneObject* overlay() const { return overlay_.get(); }
    // The name of the full-screen panel or dialog on screen ("Interstitial", "Consent", ...),
    // empty when none.
    std::string_view showing() const;
    bool isShowingFullScreen() const { return !showing().empty(); }

    // --- used by the stand-ins ---

    // Queues an event for a later frame: at least latency.frames frames later, and when
    // `withLatency`, also at least latency.seconds of unscaled time later. Events run in the
    // order they became due, on the main thread, during this system's update.
    void post(std::function<void()> event, bool withLatency = false);
    // The same, at least `seconds` of unscaled time later instead of latency.seconds.
    void postAfter(std::function<void()> event, double seconds);
    // Unscaled seconds on the network's clock, as due times count them.
    double clock() const;
    size_t pendingEvents() const;

    // True when the OS seam reports no network and loads fail offline.
    bool failsOffline() const;
    // Draws whether an ad of this format fills for this unit (test units: see the settings).
    bool decideFill(AdFormat format, std::string_view adUnit, bool testMode = false);
    bool decideShowFailure();
    // The creative the next ad of this format shows: banners take the list in turn, and so do
    // the full-screen formats together.
    AdCreative nextCreative(AdFormat format);

    // The overlay root, made on first use, and the object banners go under.
    SceneObject& ensureOverlay();
    SceneObject& bannerLayer();

    // A full-screen ad on screen with its countdown. `onReward` (may be empty) runs when the
    // countdown ends; `onClosed(watchedToEnd)` when the viewer closes it; `onClick` for a click
    // on Visit. All three run inside the frame (the stand-ins post the game's events onward).
    struct Presentation {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnit;
        bool rewarded = false;
        std::function<void()> onReward;
        std::function<void(bool watchedToEnd)> onClosed;
        std::function<void()> onClick;
    };
    // False (nothing shown) when another panel or dialog is up.
    bool present(Presentation presentation);
    // Takes the panel down without calling onClosed (the ad was destroyed while shown).
    void dismiss(AdFormat format, std::string_view adUnit);

    // The consent dialog. `onAnswer(consented)` runs when a button is clicked. False when
    // another panel or dialog is up.
    bool presentConsentForm(bool privacyOptions, std::function<void(bool consented)> onAnswer);

    void onInput() override;
    void onUpdate() override;

private:
    struct Pending {
        std::function<void()> event;
        uint64_t frame = 0;
        double dueTime = 0;
    };
    struct Panel {
        std::string name;
        Ref<SceneObject> object;
        Ref<ui::Text> countdownText;
        Presentation presentation;           // full-screen ads only
        std::function<void(bool)> onAnswer;  // dialogs only
        double remaining = 0;
        bool rewardGiven = false;
        bool closing = false;
        uint64_t shownFrame = 0;
    };

    void deliverDue();
    void tickPanel();
    void closePanel(bool byViewer);
    void answerDialog(bool consented);
    SceneObject& makeFullScreenPanel(const Presentation& p);
    SceneObject& makeDialog(bool privacyOptions);
    void updateCountdownText();
    double draw(AdFormat stream);

    Runtime& runtime_;
    bool idle_ = false;
    AdNetworkSettings settings_;
    AdCallLog calls_;
    Ref<SceneObject> overlay_;
    Panel panel_;
    bool panelUp_ = false;

    std::thread::id mainThread_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);

    mutable std::mutex queueMutex_;
    std::deque<Pending> queue_;
    std::atomic<uint64_t> frame_{0};
    uint64_t draws_[6] = {};
    uint64_t creativeTurns_[2] = {};  // banners, full-screen ads
};

}  // namespace platform::ads
