#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedInterstitialAd.h"
#include "platform/ads/VideoNetwork.h"
#include "platform/os/DateTime.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::ads {
class AdSdk;
}

namespace game {

class PelionConsentController;

// The game's one ad service: banners, interstitials, the app-open ad and the rewarded slot.
// Every operation returns at once and reports nothing; it shows something or does nothing.
//
// It is also the second video network's listener. The bases are public on purpose: the network
// finds the life token by a cross-cast, which only works through public bases, and then drops
// any event that arrives after the service is gone.
class AdManagement : public platform::Component,
                     public platform::ads::VideoInitializationListener,
                     public platform::ads::VideoLoadListener,
                     public platform::ads::VideoShowListener {
public:
    static inline AdManagement* instance = nullptr;
    static inline bool RemoveAdsComplete = false;
    // Where ad_units.json and links.json live; the app points it at its data folder.
    static inline std::filesystem::path settingsFolder = "data/settings";

    // How long a loaded app-open ad may be shown.
    static constexpr std::chrono::seconds TIMEOUT = std::chrono::hours(4);

    bool isAdInitialized = false;
    bool enableTestMode = false;
    platform::Ref<PelionConsentController> _consentController;
    std::shared_ptr<platform::ads::RewardedInterstitialAd> _rewardedInterstitialAd;

    static void describe(platform::Schema<AdManagement>& s);

    // True while a level run is live (countdown, driving, paused): no consent dialog may come
    // up over it. The gameplay controller keeps it.
    static inline bool levelRunning = false;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // Consent withdrawn in the privacy options: banners off the screen, no more requests.
    void ConsentWithdrawn();

    // Show and hide operations.
    void ShowInterstitial();
    void Add1();
    void ShowInterstitialLoading();
    void ShowNonRewardedAd();
    void ShowSmallBanner();
    void HideSmallBanner();
    void ShowSuccessBanner();
    void HideSuccessBanner();
    void ShowSettingBanner();
    void HideSettingBanner();
    void ShowLoadingBanner();
    void HideLoadingBanner();
    void HideAds();
    void ShowAppOpenAd();
    void ShowRewardedInterstitialAd();
    void RateUs();
    void MoreGames();
    void OpenPrivacyPolicy();
    // The store page of a promoted app; an id that is not a plain package name opens nothing.
    void OpenPromotedApp(const std::string& appId);
    void CheckGameStatus();

    // Start-up and networks.
    // The ad units and links from ad_units.json and links.json in settingsFolder.
    void readSettings();
    bool IsInternetConnection() const;
    void InitializePelionConsent();
    void InitializeAds();
    void InitializeNimboAds();
    void HandleInitCompleteAction(const platform::ads::InitializationStatus& status);
    void LoadSmallBannerAd();
    void LoadLargeBannerAd();
    void LoadLargeBannerLoadingAd();
    void LoadInterstitialAdLow();
    void LoadInterstitialAdHigh();
    void LoadRewardedInterstitialAd();
    void LoadAppOpenAd();
    void LoadNonRewardedAd();
    void OnAppStateChanged(platform::ads::AppState state);

    // What the second network reports.
    void OnInitializationComplete();
    void OnInitializationFailed(platform::ads::VideoInitializationError error,
                                const std::string& message);
    void OnNimboAdsAdLoaded(const std::string& placementId);
    void OnNimboAdsFailedToLoad(const std::string& placementId, platform::ads::VideoLoadError error,
                                const std::string& message);
    void OnNimboAdsShowFailure(const std::string& placementId, platform::ads::VideoShowError error,
                               const std::string& message);
    void OnNimboAdsShowStart(const std::string& placementId);
    void OnNimboAdsShowClick(const std::string& placementId);
    void OnNimboAdsShowComplete(const std::string& placementId,
                                platform::ads::VideoCompletionState state);

private:
    friend class AdManagementProbe;  // tests empty single slots

    // The gates every show and hide call passes, in order; false ends the call.
    bool passesGates(bool needsNetwork);
    bool CheckInitialization();
    bool consentAllowsAds() const;
    PelionConsentController* ownConsentController() const;
    void openLink(const std::string& link, const char* name);

    void loadBanner(std::shared_ptr<platform::ads::BannerView>& slot, const std::string& adUnit,
                    platform::ads::AdSize size);
    static void showBanner(const std::shared_ptr<platform::ads::BannerView>& slot);
    static void hideBanner(const std::shared_ptr<platform::ads::BannerView>& slot);
    static void destroyBanner(std::shared_ptr<platform::ads::BannerView>& slot);
    template <class Ad>
    void loadFullScreen(std::shared_ptr<Ad> AdManagement::*slot, const std::string& adUnit,
                        void (AdManagement::*reload)());
    void showInterstitialFrom(std::shared_ptr<platform::ads::InterstitialAd>& first,
                              std::shared_ptr<platform::ads::InterstitialAd>& second);

    // VideoNetwork listeners, forwarded to the operations above.
    void onInitializationComplete() override { OnInitializationComplete(); }
    void onInitializationFailed(platform::ads::VideoInitializationError error,
                                const std::string& message) override {
        OnInitializationFailed(error, message);
    }
    void onVideoLoaded(const std::string& placementId) override { OnNimboAdsAdLoaded(placementId); }
    void onVideoFailedToLoad(const std::string& placementId, platform::ads::VideoLoadError error,
                             const std::string& message) override {
        OnNimboAdsFailedToLoad(placementId, error, message);
    }
    void onVideoShowStart(const std::string& placementId) override {
        OnNimboAdsShowStart(placementId);
    }
    void onVideoShowClick(const std::string& placementId) override {
        OnNimboAdsShowClick(placementId);
    }
    void onVideoShowComplete(const std::string& placementId,
                             platform::ads::VideoCompletionState state) override {
        OnNimboAdsShowComplete(placementId, state);
    }
    void onVideoShowFailure(const std::string& placementId, platform::ads::VideoShowError error,
                            const std::string& message) override {
        OnNimboAdsShowFailure(placementId, error, message);
    }

    // Ad units and the second network's ids, from ad_units.json.
    static inline std::string _smallBannerId;
    static inline std::string _largeBannerId;
    static inline std::string _loadingBannerId;
    static inline std::string _interstitialAdLowId;
    static inline std::string _interstitialAdHighId;
    static inline std::string _rewardedInterstitialId;
    static inline std::string _appOpenId;
    static inline std::string _nimboAdsId;
    static inline std::string _nimboAdsVideoPlacement;

    // Store and web links, from links.json.
    std::string rateUsLink_;
    std::string moreGamesLink_;
    std::string privacyPolicyLink_;
    std::string promotedAppLink_;  // the app id is appended

    std::shared_ptr<platform::ads::BannerView> _bannerViewSmall;
    std::shared_ptr<platform::ads::BannerView> _bannerViewLarge;
    std::shared_ptr<platform::ads::BannerView> _bannerViewLargeLoading;
    std::shared_ptr<platform::ads::InterstitialAd> _interstitialAdHigh;
    std::shared_ptr<platform::ads::InterstitialAd> _interstitialAdLow;
    std::shared_ptr<platform::ads::AppOpenAd> _appOpenAd;
    platform::os::DateTime _expireTime;

    platform::ads::AdSdk* appStateSdk_ = nullptr;  // the SDK the app-state handler is on
    bool startedOffline_ = false;  // start-up found no network: consent is still to be gathered
    int appStateSubscription_ = 0;
};

}  // namespace game
