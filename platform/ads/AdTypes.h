#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The small value types the ad stand-ins pass to the game and back. Everything here is plain
// data; the classes that use them are AdSdk, ConsentService, BannerView, the full-screen ads
// (InterstitialAd, RewardedInterstitialAd, AppOpenAd) and VideoNetwork.
namespace platform::ads {

enum class AdFormat { Banner, Interstitial, RewardedInterstitial, AppOpen, Video };

// "banner", "interstitial", "rewardedInterstitial", "appOpen", "video": the names the call log
// and the settings keys use.
std::string_view toString(AdFormat format);

enum class AdErrorCode {
    Internal,        // the simulated network was told to fail (show failure, form error)
    InvalidRequest,  // an empty ad unit, a destroyed ad, no ad service running
    Network,         // no network, and the settings say loads fail offline
    NoFill,          // the network had no ad for this unit
    NotReady,        // shown before it loaded, or shown twice
    AlreadyShowing,  // another full-screen ad or form is on screen
    UserDeclined,    // the consent form was declined
};

// Why something failed. Never thrown: handed to the completion or event that failed.
struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
};

// What a load asks for. The game passes a new empty one; the fields exist for completeness.
struct AdRequest {
    std::vector<std::string> keywords;
};

// In interface units of the overlay canvas (1280x720 reference).
struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize standardBanner() { return {320, 50}; }
    static constexpr AdSize mediumRectangle() { return {300, 250}; }
    bool operator==(const AdSize&) const = default;
};

// The screen corner or edge a banner sits at.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// What a rewarded ad pays out: the type and amount come from the settings (reward.type,
// reward.amount); the game usually ignores them and pays its own reward.
struct Reward {
    std::string type;
    double amount = 0;
};

enum class AppState { Foreground, Background };

// What initialisation reports. The game does not look at it.
struct InitializationStatus {
    bool complete = true;
    std::string description;
};

enum class ConsentStatus { NotYetDetermined, NotRequired, Required, Obtained };

// "not-determined", "not-required", "required", "obtained" (as in the settings file).
std::string_view toString(ConsentStatus status);

// Ad units of our own that always fill (unless fill.testUnitsAlways is off): the game switches
// to them in test mode.
struct TestAdUnits {
    static constexpr std::string_view banner = "test-banner";
    static constexpr std::string_view interstitial = "test-interstitial";
    static constexpr std::string_view rewardedInterstitial = "test-rewarded-interstitial";
    static constexpr std::string_view appOpen = "test-app-open";
    // The second network's test placement (it also fills everything when initialised with
    // testMode true).
    static constexpr std::string_view videoPlacement = "test-video";

    static bool isTestUnit(std::string_view adUnit);
};

}  // namespace platform::ads
