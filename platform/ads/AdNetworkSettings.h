#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AdCreative.h"
#include "AdTypes.h"
#include "platform/os/Os.h"

namespace platform::ads {

// Whether something happens: always, never, or with a probability drawn from the seeded
// network. Written "always", "never" or a number 0..1 ("0.25").
struct FillRule {
    enum class Mode { Always, Never, Probability };
    Mode mode = Mode::Always;
    double probability = 1.0;

    static FillRule always() { return {Mode::Always, 1.0}; }
    static FillRule never() { return {Mode::Never, 0.0}; }
    static FillRule chance(double p) { return {Mode::Probability, p}; }
    // Empty for anything else (a number outside 0..1 included).
    static std::optional<FillRule> parse(std::string_view text);
    std::string toString() const;
    bool operator==(const FillRule&) const = default;
};

// Who closes full-screen ads and answers the consent form. Manual: a person (or an
// automation script) clicks the overlay's buttons. Auto: a simulated viewer does, for headless
// runs: interstitials and app-open ads close when their countdown ends, rewarded videos are
// watched to the reward or closed early (viewer.rewarded), the consent form gets
// viewer.consent's answer one frame after it appears.
enum class ViewerMode { Manual, Auto };
enum class RewardedOutcome { Watch, CloseEarly };
enum class ConsentAnswer { Consent, Decline };

// Everything the simulated network behind the ad stand-ins does. Read from
// data/settings/ads.json, overridden by "key=value" strings (the app's `--ads key=value`) and by
// direct assignment from tests. The file's keys are the dotted names below; nested objects in
// the file are flattened ({"fill": {"banner": "never"}} is fill.banner).
//
//   network.reachability      "none" | "carrier" | "local-area": what the app pushes into the OS
//                             seam at start (the ad stand-ins read the OS seam, not this)
//   network.loadsFailOffline  true: loads, initialisation and consent updates made while the
//                             OS seam reports no network fail with a Network error
//   fill.banner, fill.interstitial, fill.rewardedInterstitial, fill.appOpen, fill.video
//                             "always" | "never" | 0..1
//   fill.testUnitsAlways      true: the TestAdUnits (and a video network in test mode) fill
//                             whatever fill.* says
//   fill.seed                 integer; each format draws from its own stream of this seed
//   latency.seconds           unscaled seconds before a load, initialisation, consent update or
//                             consent form load completes
//   latency.frames            frames (at least 1) before any event is delivered
//   show.failure              "never" | "always" | 0..1: a show fails instead of covering the
//                             screen
//   viewer.mode               "manual" | "auto"
//   viewer.rewarded           "watch" | "close-early" (auto viewer)
//   viewer.consent            "consent" | "decline" (auto viewer)
//   consent.statusAtStart     "not-determined" | "not-required" | "required" | "obtained"; the
//                             consent update turns not-determined into required
//   consent.updateError       true: the consent update completes with an error
//   consent.formError         true: a form that should show fails to load (completion with an
//                             error, nothing shown)
//   countdown.interstitial, countdown.appOpen, countdown.rewarded, countdown.video
//                             seconds of the countdown on the full-screen panel
//   reward.type, reward.amount  what a watched rewarded ad pays
//   video.supported           what VideoNetwork::isSupported() answers
//   video.initializationFails true: VideoNetwork::initialize reports failure
struct AdNetworkSettings {
    os::Reachability reachability = os::Reachability::ViaLocalArea;
    bool loadsFailOffline = true;

    FillRule bannerFill;
    FillRule interstitialFill;
    FillRule rewardedInterstitialFill;
    FillRule appOpenFill;
    FillRule videoFill;
    bool testUnitsAlwaysFill = true;
    uint64_t seed = 1;

    double latencySeconds = 0.0;
    int latencyFrames = 1;

    FillRule showFailure = FillRule::never();

    ViewerMode viewer = ViewerMode::Manual;
    RewardedOutcome rewardedOutcome = RewardedOutcome::Watch;
    ConsentAnswer consentAnswer = ConsentAnswer::Consent;

    ConsentStatus consentStatusAtStart = ConsentStatus::NotYetDetermined;
    // Where the device keeps the player's consent answer between launches (empty: nowhere).
    // A remembered answer replaces consentStatusAtStart unless a command line set that key.
    std::filesystem::path consentFile;
    bool consentStatusForced = false;
    bool consentUpdateError = false;
    bool consentFormError = false;

    double interstitialCountdown = 3.0;
    double appOpenCountdown = 3.0;
    double rewardedCountdown = 5.0;
    double videoCountdown = 5.0;

    std::string rewardType = "coins";
    double rewardAmount = 1.0;

    bool videoSupported = true;
    bool videoInitializationFails = false;

    // What the ads show. Not keys: a list of its own, read by AdCreatives::load.
    AdCreatives creatives;

    FillRule& fill(AdFormat format);
    const FillRule& fill(AdFormat format) const;
    double countdown(AdFormat format) const;

    // What an ad service that is not there answers: nothing fills, every show and form fails,
    // the video network is unsupported and cannot start.
    static AdNetworkSettings idle();

    // Sets one key from text. Returns an error message for an unknown key or a bad value (and
    // changes nothing then), empty on success.
    std::optional<std::string> set(std::string_view key, std::string_view value);
    // "key=value", as given on the command line.
    std::optional<std::string> apply(std::string_view assignment);
    // The current value of a key as text, empty for an unknown key.
    std::optional<std::string> get(std::string_view key) const;
    static const std::vector<std::string_view>& keys();

    // Reads a settings file over the defaults. A missing or unreadable file, bad JSON, an
    // unknown key or a bad value each gets one error line naming the file and the key; every
    // good key is still applied. `ok` (optional) says whether the file was clean.
    static AdNetworkSettings load(const std::filesystem::path& file, bool* ok = nullptr);
    // Applies a file's keys over this object; false when something in it was wrong.
    bool merge(const std::filesystem::path& file);
};

}  // namespace platform::ads
