/*
 * Takes the game's ads from settings and consent to the screen. Start-up reads the ad units and
 * links, CheckGameStatus gathers consent or goes on offline, and InitializeAds starts the networks
 * once consent allows it. When the SDK reports ready, the banner and full-screen slots are loaded;
 * show and hide calls then work on whatever those slots hold, and an empty slot means nothing
 * happens. Most show and hide calls go through passesGates first, which can itself trigger the
 * start of the SDK. A full-screen ad that closes runs its own load method again, so its slot
 * refills for the next request.
 */
#include "AdManagement.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "GameLoad.h"
#include "PelionConsentController.h"
#include "game/state/Keys.h"
#include "platform/ads/AdSdk.h"
#include "platform/os/Os.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/PersistentStore.h"

namespace game {

using platform::guarded;
using platform::Log;
using platform::ads::AdError;
using platform::ads::AdRequest;
using platform::ads::AdSdk;
using platform::ads::AdSize;
using platform::ads::AppOpenAd;
using platform::ads::BannerView;
using platform::ads::InterstitialAd;
using platform::ads::RewardedInterstitialAd;
using platform::ads::TestAdUnits;
using platform::ads::VideoNetwork;
using platform::os::Os;

namespace {

// Pairs a JSON key with the string it fills. Both are borrowed, so the key text and the target
// must outlive the readStringSettings call.
struct StringSetting {
    std::string_view key;
    std::string* value;
};

// Reads a flat JSON object of strings. Every problem gets one line naming the file and the
// key; good keys are still taken, and a missing key leaves its setting empty.
void readStringSettings(const std::filesystem::path& file,
                        std::initializer_list<StringSetting> settings) {
    std::ifstream in(file);
    if (!in) {
        Log::error(file.string() + ": cannot be read; its settings stay empty");
        return;
    }
    // With exceptions off, malformed text gives a discarded value instead of a throw. That value
    // is not an object, so the next check catches broken JSON, an empty file and a top-level array
    // alike.
    const auto j = platform::Json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        Log::error(file.string() + ": not a JSON object; its settings stay empty");
        return;
    }
    // Each setting is handled on its own, so one bad key does not stop the rest. A target is
    // written only when its value is a string; otherwise it keeps what it held before.
    for (const auto& s : settings) {
        auto it = j.find(s.key);
        if (it == j.end()) {
            Log::error(file.string() + ": missing \"" + std::string(s.key) + "\"");
        } else if (!it->is_string()) {
            Log::error(file.string() + ": \"" + std::string(s.key) + "\" must be a string, got " +
                       platform::codec::describe(*it));
        } else {
            *s.value = it->get<std::string>();
        }
    }
    // The second pass goes the other way, from file to settings, to expose misspelt keys:
    // "smalBannerId" gives an error for the missing "smallBannerId" above and a warning for the
    // unknown key here.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const auto& s : settings) known = known || s.key == it.key();
        if (!known) Log::warning(file.string() + ": unknown key \"" + it.key() + "\"");
    }
}

}  // namespace

// The strings are the names the schema exposes, separate from the C++ names: when a method is
// renamed, keep its string if the exposed name must stay the same.
void AdManagement::describe(platform::Schema<AdManagement>& s) {
    s.field("enableTestMode", &AdManagement::enableTestMode)
        .field("_consentController", &AdManagement::_consentController)
        .op("ShowInterstitial", &AdManagement::ShowInterstitial)
        .op("Add1", &AdManagement::Add1)
        .op("ShowInterstitialLoading", &AdManagement::ShowInterstitialLoading)
        .op("ShowNonRewardedAd", &AdManagement::ShowNonRewardedAd)
        .op("ShowSmallBanner", &AdManagement::ShowSmallBanner)
        .op("HideSmallBanner", &AdManagement::HideSmallBanner)
        .op("ShowSuccessBanner", &AdManagement::ShowSuccessBanner)
        .op("HideSuccessBanner", &AdManagement::HideSuccessBanner)
        .op("ShowSettingBanner", &AdManagement::ShowSettingBanner)
        .op("HideSettingBanner", &AdManagement::HideSettingBanner)
        .op("ShowLoadingBanner", &AdManagement::ShowLoadingBanner)
        .op("HideLoadingBanner", &AdManagement::HideLoadingBanner)
        .op("HideAds", &AdManagement::HideAds)
        .op("ShowAppOpenAd", &AdManagement::ShowAppOpenAd)
        .op("ShowRewardedInterstitialAd", &AdManagement::ShowRewardedInterstitialAd)
        .op("RateUs", &AdManagement::RateUs)
        .op("MoreGames", &AdManagement::MoreGames)
        .op("OpenPrivacyPolicy", &AdManagement::OpenPrivacyPolicy)
        .op("CheckGameStatus", &AdManagement::CheckGameStatus);
}

// --- lifecycle ---

void AdManagement::onCreate() {
    // The first component to get here becomes the service. A later one leaves the pointer alone,
    // which is also how onDestroy tells the two apart.
    if (!instance) {
        instance = this;
        return;
    }
    // The start-up scene loaded again: the first service lives on, this one goes.
    if (instance != this) platform::Runtime::current().destroy(object());
}

void AdManagement::onStart() {
    // Must come before the test-mode block below, which overwrites the ad units read here.
    readSettings();
    Os::current().setSleepMode(platform::os::SleepMode::NeverSleep);
    AdSdk& s = AdSdk::current();
    // The event handlers change the ad slots without a lock, so they have to run on the main
    // thread.
    s.setRaiseEventsOnMainThread(true);
    appStateSdk_ = &s;
    appStateSubscription_ = s.subscribeAppState(guarded(this, &AdManagement::OnAppStateChanged));
    // The flag is only ever raised here: if it was already true, an unset key does not clear it.
    if (state::isSet(state::kRemoveAds)) RemoveAdsComplete = true;
    // Keeps the object, and with it the loaded ads and the subscription, across scene changes.
    platform::Runtime::current().dontDestroyOnLoad(object());
    // Replaces all seven SDK ad units, with one test unit shared by both interstitial slots. The
    // second network keeps its configured ids and is told about test mode in InitializeNimboAds
    // instead.
    if (enableTestMode) {
        _interstitialAdLowId = TestAdUnits::interstitial;
        _interstitialAdHighId = TestAdUnits::interstitial;
        _smallBannerId = TestAdUnits::banner;
        _largeBannerId = TestAdUnits::banner;
        _loadingBannerId = TestAdUnits::banner;
        _rewardedInterstitialId = TestAdUnits::rewardedInterstitial;
        _appOpenId = TestAdUnits::appOpen;
    }
}

void AdManagement::onDestroy() {
    // A duplicate removed by onCreate ends here: it must not clear the pointer to the live service
    // or touch its subscription.
    if (instance != this) return;
    instance = nullptr;
    // Unsubscribe only from the SDK we subscribed to, and only while it still runs.
    if (appStateSdk_ == &AdSdk::current()) appStateSdk_->unsubscribeAppState(appStateSubscription_);
    appStateSdk_ = nullptr;
}

void AdManagement::readSettings() {
    // The two files fail independently, so an unreadable ad_units.json still lets the links load.
    // The ad ids are static and outlive this component, while the links belong to it.
    readStringSettings(settingsFolder / "ad_units.json",
                       {{"smallBannerId", &_smallBannerId},
                        {"largeBannerId", &_largeBannerId},
                        {"loadingBannerId", &_loadingBannerId},
                        {"interstitialAdLowId", &_interstitialAdLowId},
                        {"interstitialAdHighId", &_interstitialAdHighId},
                        {"rewardedInterstitialId", &_rewardedInterstitialId},
                        {"appOpenId", &_appOpenId},
                        {"nimboAdsId", &_nimboAdsId},
                        {"nimboAdsVideoPlacement", &_nimboAdsVideoPlacement}});
    readStringSettings(settingsFolder / "links.json", {{"RateUs", &rateUsLink_},
                                                       {"MoreGames", &moreGamesLink_},
                                                       {"PrivacyPolicy", &privacyPolicyLink_},
                                                       {"PromotedApp", &promotedAppLink_}});
}

// --- gates ---

bool AdManagement::IsInternetConnection() const {
    return Os::current().reachability() != platform::os::Reachability::NotReachable;
}

// Answers whether the SDK had been started before this call. A call that starts it still gets
// false, so that first show or hide request does nothing and only a later one can reach a slot.
bool AdManagement::CheckInitialization() {
    if (isAdInitialized) return true;
    InitializeAds();
    return false;
}

// Show calls pass true and need network and consent; hide calls pass false so that a banner can be
// taken down offline. Consent is tested here only after start-up, because before that
// InitializeAds makes the same test itself.
bool AdManagement::passesGates(bool needsNetwork) {
    if (needsNetwork && !IsInternetConnection()) return false;
    // Withdrawn consent: nothing more is shown or asked for (hiding stays allowed).
    if (needsNetwork && isAdInitialized && !consentAllowsAds()) return false;
    if (!CheckInitialization()) return false;
    // Closes the gate for hide calls as well as show calls. HideAds goes around it, so banners can
    // still be destroyed once this flag is set.
    return !RemoveAdsComplete;
}

PelionConsentController* AdManagement::ownConsentController() const {
    return object().getComponent<PelionConsentController>();
}

// Asks in a fixed order: the assigned controller, then one on the same object, then the SDK's
// consent service. The answer is fetched anew on each call, so a withdrawal takes effect at the
// next show or load.
bool AdManagement::consentAllowsAds() const {
    PelionConsentController* consent = _consentController.get();
    if (!consent) consent = ownConsentController();
    if (consent) return consent->CanRequestAds();
    // Without a consent component, ask the consent service itself: the same answer.
    return AdSdk::current().consent().canRequestAds();
}

// --- show and hide ---

void AdManagement::showBanner(const std::shared_ptr<BannerView>& slot) {
    // The slot is empty before its first load and after HideAds; both cases are quietly ignored.
    if (slot) slot->show();
}

void AdManagement::hideBanner(const std::shared_ptr<BannerView>& slot) {
    if (slot) slot->hide();
}

// Clearing the slot after destroying the view matters: show and hide then skip it, and loadBanner
// makes a new view instead of loading a destroyed one.
void AdManagement::destroyBanner(std::shared_ptr<BannerView>& slot) {
    if (slot) slot->destroy();
    slot.reset();
}

// Tries the preferred slot, then the other, then the second network's video, so at most one ad is
// requested per call. Null is tested before canShowAd because a slot is empty while its ad is
// loading or after a failed load.
void AdManagement::showInterstitialFrom(std::shared_ptr<InterstitialAd>& first,
                                        std::shared_ptr<InterstitialAd>& second) {
    if (first && first->canShowAd()) {
        first->show();
    } else if (second && second->canShowAd()) {
        second->show();
    } else {
        ShowNonRewardedAd();
    }
}

void AdManagement::ShowInterstitial() {
    // The gates have to run here, since neither showInterstitialFrom nor its video fallback checks
    // them.
    if (!passesGates(true)) return;
    showInterstitialFrom(_interstitialAdHigh, _interstitialAdLow);
}

void AdManagement::Add1() {
    ShowInterstitial();
}

// The same chain as ShowInterstitial with the preference turned round: low slot first, then high,
// then the video.
void AdManagement::ShowInterstitialLoading() {
    if (!passesGates(true)) return;
    showInterstitialFrom(_interstitialAdLow, _interstitialAdHigh);
}

void AdManagement::ShowNonRewardedAd() {
    // Passing this as the show listener brings the completion back to OnNimboAdsShowComplete,
    // which loads the next video.
    VideoNetwork::current().show(_nimboAdsVideoPlacement, this);
}

void AdManagement::ShowSmallBanner() {
    if (passesGates(true)) showBanner(_bannerViewSmall);
}

void AdManagement::HideSmallBanner() {
    if (passesGates(false)) hideBanner(_bannerViewSmall);
}

// The success and setting screens share one large view, so hiding it for one hides it for the
// other. The loading screen has a view of its own.
void AdManagement::ShowSuccessBanner() {
    if (passesGates(true)) showBanner(_bannerViewLarge);
}

void AdManagement::HideSuccessBanner() {
    if (passesGates(false)) hideBanner(_bannerViewLarge);
}

// Swaps the small banner for the large one so the two are not up together. HideSettingBanner swaps
// back and shows the small banner whether or not it was up before.
void AdManagement::ShowSettingBanner() {
    if (!passesGates(true)) return;
    hideBanner(_bannerViewSmall);
    showBanner(_bannerViewLarge);
}

void AdManagement::HideSettingBanner() {
    if (!passesGates(false)) return;
    hideBanner(_bannerViewLarge);
    showBanner(_bannerViewSmall);
}

// The same swap as ShowSettingBanner, but with the separate loading view. HideLoadingBanner also
// ends by showing the small banner.
void AdManagement::ShowLoadingBanner() {
    if (!passesGates(true)) return;
    hideBanner(_bannerViewSmall);
    showBanner(_bannerViewLargeLoading);
}

void AdManagement::HideLoadingBanner() {
    if (!passesGates(false)) return;
    hideBanner(_bannerViewLargeLoading);
    showBanner(_bannerViewSmall);
}

// Destroys the banners rather than hiding them: later show calls find empty slots until a banner
// load method fills them again. The full-screen slots are untouched.
void AdManagement::HideAds() {
    if (!CheckInitialization()) return;
    destroyBanner(_bannerViewSmall);
    destroyBanner(_bannerViewLarge);
    destroyBanner(_bannerViewLargeLoading);
}

void AdManagement::ShowAppOpenAd() {
    if (!_appOpenAd || !_appOpenAd->canShowAd()) return;
    // The limit itself is already too late. An ad that arrived at 10:00:00 local time gets an
    // expiry of 14:00:00 (14400 seconds on): at 13:59:59 it may be shown, at 14:00:00 it may not.
    if (Os::current().now().localSeconds() >= _expireTime.localSeconds()) return;
    _appOpenAd->show();
}

// The reward handler is empty, so watching the ad grants nothing here. Closing it loads the next
// one through the handler set in loadFullScreen.
void AdManagement::ShowRewardedInterstitialAd() {
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->canShowAd())
        _rewardedInterstitialAd->show([](const platform::ads::Reward&) {});
}

// The name serves only the warning, to tell which button had no link.
void AdManagement::openLink(const std::string& link, const char* name) {
    if (link.empty()) {
        Log::warning(std::string("AdManagement.") + name + ": no link set in " +
                     (settingsFolder / "links.json").string());
        return;
    }
    Os::current().openUrl(link);
}

void AdManagement::RateUs() {
    openLink(rateUsLink_, "RateUs");
}
void AdManagement::MoreGames() {
    openLink(moreGamesLink_, "MoreGames");
}
void AdManagement::OpenPrivacyPolicy() {
    openLink(privacyPolicyLink_, "OpenPrivacyPolicy");
}
void AdManagement::OpenPromotedApp(const std::string& appId) {
    // Limits the id to characters that cannot change the rest of the link: "com.example.game"
    // passes, while "a&b=1", "a/b" and an empty id are refused. The lambda takes unsigned char
    // because isalnum is undefined for negative values.
    const bool plain =
        !appId.empty() && std::all_of(appId.begin(), appId.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '.' || c == '_' || c == '-';
        });
    if (!plain) {
        Log::warning("AdManagement.OpenPromotedApp: \"" + appId + "\" is not an app id");
        return;
    }
    // An empty base is passed on as empty so that openLink warns; appending regardless would make
    // the bare app id look like a link and open it.
    openLink(promotedAppLink_.empty() ? std::string() : promotedAppLink_ + appId,
             "OpenPromotedApp");
}

// --- start-up ---

void AdManagement::CheckGameStatus() {
    // Remembered for onUpdate. Offline, the branches below go on into the game without asking for
    // consent, through the consent component if there is one and otherwise through GameLoad.
    startedOffline_ = !IsInternetConnection();
    if (IsInternetConnection()) {
        InitializePelionConsent();
    } else if (PelionConsentController* consent = ownConsentController()) {
        consent->LoadGame();
    } else if (GameLoad::Instance) {
        GameLoad::Instance->ShowSplashLoading();
    }
}

// Started offline, consent was never asked for, and without it the SDK may never start. Once
// the network is back it is gathered where it interrupts nobody: not over a level being played.
void AdManagement::onUpdate() {
    // The plain flags come first, so the system is asked about the network only while consent is
    // still owed and no level is running.
    if (!startedOffline_ || levelRunning || !IsInternetConnection()) return;
    // Cleared before the request, so later frames do not ask again while the consent answer is
    // pending.
    startedOffline_ = false;
    InitializePelionConsent();
}

// Hides the views directly, because HideSettingBanner and HideLoadingBanner would bring the small
// banner back. The views stay in their slots; the consent tests in passesGates and the load
// methods stop further shows and requests.
void AdManagement::ConsentWithdrawn() {
    hideBanner(_bannerViewSmall);
    hideBanner(_bannerViewLarge);
    hideBanner(_bannerViewLargeLoading);
}

void AdManagement::InitializePelionConsent() {
    PelionConsentController* consent = _consentController.get();
    if (!consent) consent = ownConsentController();
    if (!consent) {
        // Nobody can ask for consent: go on to the game without ads rather than stay here.
        Log::warning("AdManagement: no consent component on " + object().path() +
                     "; starting without ads");
        if (GameLoad::Instance) GameLoad::Instance->ShowSplashLoading();
        return;
    }
    // Only a failure is handled here: the game is loaded anyway, without waiting for consent. The
    // component is looked up again when the answer arrives, since the pointer from the time of the
    // request may be stale by then.
    consent->GatherConsent(guarded(this, [](AdManagement& self, std::optional<std::string> error) {
        if (!error) return;
        if (PelionConsentController* own = self.ownConsentController()) own->LoadGame();
    }));
}

void AdManagement::InitializeAds() {
    // Makes repeated calls harmless, which matters because every gated call made before start-up
    // ends up here.
    if (!IsInternetConnection() || isAdInitialized || RemoveAdsComplete) return;
    // Never start the SDK without consent, whoever asks (the gates of a later show call too).
    if (!consentAllowsAds()) return;
    AdSdk::current().initialize(guarded(this, &AdManagement::HandleInitCompleteAction));
    InitializeNimboAds();
    // Means "start requested", not "ready". It is set at once so that a second call cannot
    // initialize twice; until the loads finish the gates may pass, but the slots are empty and
    // nothing shows.
    isAdInitialized = true;
}

void AdManagement::HandleInitCompleteAction(const platform::ads::InitializationStatus&) {
    Log::info("Ads Initialization complete.");
    // Puts the loads off to the next frame instead of running them inside the SDK's callback. Each
    // load fills its own slot, so one failure does not hold up the others.
    AdSdk::current().runInNextFrame(guarded(this, [](AdManagement& self) {
        self.LoadAppOpenAd();
        self.LoadSmallBannerAd();
        self.LoadLargeBannerAd();
        self.LoadLargeBannerLoadingAd();
        self.LoadInterstitialAdLow();
        self.LoadInterstitialAdHigh();
        self.LoadRewardedInterstitialAd();
    }));
}

void AdManagement::InitializeNimboAds() {
    VideoNetwork& v = VideoNetwork::current();
    if (v.isInitialized() || !v.isSupported()) return;
    // The cast picks one of the three listener bases. Success comes back to
    // OnInitializationComplete, which requests the first video.
    v.initialize(_nimboAdsId, enableTestMode,
                 static_cast<platform::ads::VideoInitializationListener*>(this));
}

void AdManagement::LoadNonRewardedAd() {
    VideoNetwork::current().load(_nimboAdsVideoPlacement,
                                 static_cast<platform::ads::VideoLoadListener*>(this));
}

// --- loads ---

void AdManagement::loadBanner(std::shared_ptr<BannerView>& slot, const std::string& adUnit,
                              AdSize size) {
    if (!consentAllowsAds()) return;
    // A view already in the slot is loaded again rather than made anew.
    if (!slot)
        slot = AdSdk::current().createBanner(adUnit, size, platform::ads::AdPosition::TopRight);
    // Hidden straight after the request, so a banner that finishes loading does not appear by
    // itself; the show calls decide when it is seen.
    slot->load(AdRequest{});
    slot->hide();
}

void AdManagement::LoadSmallBannerAd() {
    loadBanner(_bannerViewSmall, _smallBannerId, AdSize::standardBanner());
}

void AdManagement::LoadLargeBannerAd() {
    loadBanner(_bannerViewLarge, _largeBannerId, AdSize::mediumRectangle());
}

void AdManagement::LoadLargeBannerLoadingAd() {
    loadBanner(_bannerViewLargeLoading, _loadingBannerId, AdSize::mediumRectangle());
}

// Loads one full-screen ad into the given slot. The slot is a pointer to member, so the callbacks
// can find it again through the service later. The reload argument is the calling load method
// itself, which closes the loop: LoadInterstitialAdLow fills the low slot, and closing that ad
// calls LoadInterstitialAdLow again.
template <class Ad>
void AdManagement::loadFullScreen(std::shared_ptr<Ad> AdManagement::*slot,
                                  const std::string& adUnit, void (AdManagement::*reload)()) {
    // On a reload the slot still holds the ad just used. It is released before the consent test,
    // so a withdrawal also clears out the old ad.
    if (auto& held = this->*slot) {
        held->destroy();
        held.reset();
    }
    if (!consentAllowsAds()) return;  // withdrawn: the slot stays empty
    Ad::load(adUnit, AdRequest{},
             guarded(this, [slot, reload](AdManagement& self, std::shared_ptr<Ad> ad,
                                          std::optional<AdError> error) {
                 // A failed load leaves the slot empty for the rest of the run.
                 if (error || !ad) return;
                 // The slot is filled only now, so requests made during the load see it empty.
                 self.*slot = ad;
                 ad->subscribeClosed(guarded(&self, [reload](AdManagement& s) { (s.*reload)(); }));
                 // A show that failed on its own uses the ad up as a close does: without a
                 // reload the slot would hold a dead ad and every later request would do
                 // nothing. (Another ad on screen, or this one shown twice, uses up nothing
                 // that a close will not reload.)
                 ad->subscribeShowFailed(
                     guarded(&self, [reload](AdManagement& s, const platform::ads::AdError& e) {
                         if (e.code == platform::ads::AdErrorCode::Internal) (s.*reload)();
                     }));
                 // Of the full-screen kinds only the app-open ad has an expiry here. The time
                 // counts from the ad's arrival, not from the request, and is set anew with each
                 // reload.
                 if constexpr (std::is_same_v<Ad, AppOpenAd>) {
                     self._expireTime = platform::os::DateTime::fromLocalSeconds(
                         Os::current().now().localSeconds() + TIMEOUT.count());
                 }
             }));
}

void AdManagement::LoadInterstitialAdLow() {
    loadFullScreen(&AdManagement::_interstitialAdLow, _interstitialAdLowId,
                   &AdManagement::LoadInterstitialAdLow);
}

void AdManagement::LoadInterstitialAdHigh() {
    loadFullScreen(&AdManagement::_interstitialAdHigh, _interstitialAdHighId,
                   &AdManagement::LoadInterstitialAdHigh);
}

void AdManagement::LoadRewardedInterstitialAd() {
    loadFullScreen(&AdManagement::_rewardedInterstitialAd, _rewardedInterstitialId,
                   &AdManagement::LoadRewardedInterstitialAd);
}

void AdManagement::LoadAppOpenAd() {
    loadFullScreen(&AdManagement::_appOpenAd, _appOpenId, &AdManagement::LoadAppOpenAd);
}

void AdManagement::OnAppStateChanged(platform::ads::AppState state) {
    // Coming to the foreground is the trigger; other states are ignored. If no ad is ready or it
    // has expired, ShowAppOpenAd does nothing.
    if (state == platform::ads::AppState::Foreground) ShowAppOpenAd();
}

// --- the second network ---

void AdManagement::OnInitializationComplete() {
    // The first video can be requested only after the network is up; later ones follow from
    // OnNimboAdsShowComplete.
    LoadNonRewardedAd();
}
// A failed start is left alone: the first video load hangs on OnInitializationComplete, so none is
// requested from here.
void AdManagement::OnInitializationFailed(platform::ads::VideoInitializationError,
                                          const std::string&) {}
void AdManagement::OnNimboAdsAdLoaded(const std::string&) {}
void AdManagement::OnNimboAdsFailedToLoad(const std::string&, platform::ads::VideoLoadError,
                                          const std::string&) {}
void AdManagement::OnNimboAdsShowFailure(const std::string&, platform::ads::VideoShowError,
                                         const std::string&) {}
void AdManagement::OnNimboAdsShowStart(const std::string&) {}
void AdManagement::OnNimboAdsShowClick(const std::string&) {}
void AdManagement::OnNimboAdsShowComplete(const std::string&, platform::ads::VideoCompletionState) {
    // Loads the next video however the last one ended, since the completion state is not looked
    // at.
    LoadNonRewardedAd();
}

}  // namespace game
