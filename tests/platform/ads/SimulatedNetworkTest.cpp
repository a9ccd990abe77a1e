// Fill under a seed, offline loads, and the settings from the file and the command line.

#include <fstream>

#include "AdsFixture.h"
#include "platform/runtime/Log.h"

namespace adstest {
namespace {

class FillTest : public AdsFixture {
protected:
    // Loads `n` interstitials one after another; true for each that filled.
    std::vector<bool> outcomes(int n, const std::string& unit = "unit") {
        std::vector<bool> filled;
        // The loads are all requested before a frame runs, and the results are appended as the
        // callbacks arrive.
        for (int i = 0; i < n; ++i)
            InterstitialAd::load(unit, {}, [&](auto ad, auto) { filled.push_back(ad != nullptr); });
        // One frame is enough for the whole batch. It must run before the return, since the
        // callbacks append to the local vector by reference.
        frames(1);
        return filled;
    }
};

// Checks the two fixed rules first, then that a chance rule depends on its seed alone: same seed,
// same 200 outcomes; another seed, others.
TEST_F(FillTest, AlwaysNeverAndAProbabilityThatRepeatsUnderItsSeed) {
    sdk.settings().interstitialFill = FillRule::always();
    EXPECT_EQ(outcomes(5), std::vector<bool>(5, true));
    sdk.settings().interstitialFill = FillRule::never();
    EXPECT_EQ(outcomes(5), std::vector<bool>(5, false));

    sdk.settings().interstitialFill = FillRule::chance(0.3);
    // Ten loads have already gone through this SDK under the fixed rules. The fresh network below
    // has made none yet must give the same sequence, so those loads must not affect it.
    sdk.settings().seed = 42;
    const auto first = outcomes(200);
    AdSdk again(runtime, sdk.settings());  // a fresh network with the same seed, now current
    EXPECT_EQ(outcomes(200), first);
    // A chance of 0.3 over 200 loads gives about 60 fills. The bounds accept 41 to 79, wide enough
    // for the spread of one fixed seed but not for a rule that ignores its probability.
    const auto fills = std::count(first.begin(), first.end(), true);
    EXPECT_GT(fills, 40);
    EXPECT_LT(fills, 80);

    // Set before `other` is built, so the new network starts from seed 43 with the same 0.3
    // chance.
    again.settings().seed = 43;
    AdSdk other(runtime, again.settings());
    EXPECT_NE(outcomes(200), first);
}

// Compares interstitial outcomes on two networks with equal settings, one of which also loads
// banners. If the formats drew from one shared random sequence, the seven banner loads would shift
// the interstitial results.
TEST_F(FillTest, OneFormatsTrafficDoesNotShiftAnothers) {
    sdk.settings().interstitialFill = FillRule::chance(0.5);
    sdk.settings().bannerFill = FillRule::chance(0.5);
    AdSdk twin(runtime, sdk.settings());
    auto banner = twin.createBanner("b", AdSize::standardBanner());
    for (int i = 0; i < 7; ++i) banner->load({});
    const auto withBanners = outcomes(50);
    // Takes over as the current SDK, so the next loads go to a network that has seen no banner
    // traffic.
    AdSdk clean(runtime, sdk.settings());
    EXPECT_EQ(outcomes(50), withBanners);
}

// The test unit fills three times out of three under a rule of never, until the override is
// switched off and the same unit follows the rule like other units.
TEST_F(FillTest, TestUnitsFillWhateverTheFillSays) {
    sdk.settings().interstitialFill = FillRule::never();
    EXPECT_EQ(outcomes(3, std::string(TestAdUnits::interstitial)), std::vector<bool>(3, true));
    sdk.settings().testUnitsAlwaysFill = false;
    EXPECT_EQ(outcomes(3, std::string(TestAdUnits::interstitial)), std::vector<bool>(3, false));
}

TEST_F(AdsFixture, LoadsFailOfflineOnlyWhenTheSettingsSaySo) {
    fakeOs.setReachability(os::Reachability::NotReachable);
    std::optional<AdError> error;
    InterstitialAd::load("unit", {}, [&](auto, auto e) { error = e; });
    frames(1);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, AdErrorCode::Network);

    // The first half relies on the default, which is to fail offline. Reachability stays unchanged
    // here, so the setting alone makes the second load succeed.
    sdk.settings().loadsFailOffline = false;
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::load("unit", {}, [&](auto a, auto) { ad = a; });
    frames(1);
    EXPECT_TRUE(ad);
}

TEST(AdNetworkSettingsTest, AssignmentsFromTheCommandLine) {
    struct Row {
        const char* assignment;
        const char* error;  // a fragment of the message, or null for success
        // Null when the assignment names no usable key, in which case nothing is read back.
        const char* key;
        // The value expected afterwards. For a rejected assignment this is the default, which
        // shows that a bad value changes nothing: "fill.banner=1.5" leaves "always".
        const char* readBack;
    };
    // Covers spaces around key and value, a seed too large for 32 bits, the limits of ranges such
    // as 600 for a countdown, and nan and inf, which must be refused as out of range.
    const Row rows[] = {
        {"fill.interstitial=never", nullptr, "fill.interstitial", "never"},
        {"fill.banner=0.25", nullptr, "fill.banner", "0.25"},
        {" viewer.mode = auto ", nullptr, "viewer.mode", "auto"},
        {"network.reachability=none", nullptr, "network.reachability", "none"},
        {"consent.statusAtStart=required", nullptr, "consent.statusAtStart", "required"},
        {"latency.seconds=0", nullptr, "latency.seconds", "0"},
        {"fill.seed=12345678901", nullptr, "fill.seed", "12345678901"},
        {"fill.banner=1.5", "is not \"always\", \"never\" or a number 0..1", "fill.banner",
         "always"},
        {"fill.banner=0.5x", "is not \"always\"", "fill.banner", "always"},
        {"latency.frames=0", "from 1 to 3600", "latency.frames", "1"},
        {"latency.seconds=-1", "from 0 to 60", "latency.seconds", "0"},
        // Numbers out of any sensible range: an int cast of 3e9 s overflows where it is shown.
        {"countdown.appOpen=3e9", "from 0 to 600", "countdown.appOpen", "3"},
        {"countdown.rewarded=nan", "from 0 to 600", "countdown.rewarded", "5"},
        {"countdown.video=600", nullptr, "countdown.video", "600"},
        {"latency.frames=100000000", "from 1 to 3600", "latency.frames", "1"},
        {"reward.amount=inf", "from 0 to 1000000", "reward.amount", "1"},
        {"consent.formError=yes", "'yes' is not true or false", "consent.formError", "false"},
        {"viewer.rewarded=maybe", "\"watch\", \"close-early\"", "viewer.rewarded", "watch"},
        {"fill.everything=always", "unknown ad setting 'fill.everything'", nullptr, nullptr},
        {"fill.banner", "is not key=value", nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.assignment);
        // Fresh settings for each row, so one row's accepted value cannot pass for another's
        // default.
        AdNetworkSettings s;
        auto error = s.apply(r.assignment);
        // apply() returns an empty optional on success and a message on failure. Only a fragment
        // is matched, so the wording around it may change.
        if (r.error) {
            ASSERT_TRUE(error.has_value());
            EXPECT_NE(error->find(r.error), std::string::npos) << *error;
        } else {
            EXPECT_FALSE(error.has_value()) << *error;
        }
        if (r.key) {
            EXPECT_EQ(s.get(r.key), r.readBack);
        }
    }
    // Every key reads back what it was set to.
    AdNetworkSettings s;
    // The text from get() must be accepted by set() for every key, so a new key needs a written
    // form that its own parser can read.
    for (auto key : AdNetworkSettings::keys()) {
        auto value = s.get(key);
        ASSERT_TRUE(value.has_value()) << key;
        EXPECT_FALSE(s.set(key, *value).has_value()) << key << "=" << *value;
    }
}

TEST(AdNetworkSettingsTest, AFileWithMistakesKeepsItsGoodKeysAndNamesEachBadOne) {
    const auto file = std::filesystem::temp_directory_path() / "dunecrest-ads-settings-test.json";
    {
        // The inner scope closes the stream, so the text is on disk before load() opens the file.
        std::ofstream out(file);
        // Two good values, for fill.banner and latency.seconds, beside three mistakes: an unknown
        // word for fill.video, an unknown key, and a list where viewer.mode needs a word.
        out << R"({"fill": {"banner": "never", "video": "often"}, "latency": {"seconds": 2},
                   "colour": "red", "viewer": {"mode": ["auto"]}})";
    }
    LogCapture log;
    // Starts as true so that the check below proves load() cleared it.
    bool ok = true;
    auto s = AdNetworkSettings::load(file, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.bannerFill, FillRule::never());
    EXPECT_EQ(s.latencySeconds, 2.0);
    // The bad value is skipped and the default stays.
    EXPECT_EQ(s.videoFill, FillRule::always());
    // One error per mistake, and each of the three names the file as well, so a reader of the log
    // knows where to look.
    EXPECT_EQ(log.count(LogLevel::Error), 3u);
    EXPECT_EQ(log.countContaining(file.string()), 3u);
    EXPECT_TRUE(log.contains("fill.video"));
    EXPECT_TRUE(log.contains("'colour'"));
    EXPECT_TRUE(log.contains("viewer.mode"));
    std::filesystem::remove(file);

    // The file has just been removed. Clearing the log first means the single error counted below
    // belongs to the missing file.
    log.clear();
    AdNetworkSettings::load(file, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(AdNetworkSettingsTest, TheShippedFileIsCleanAndComplete) {
    const std::filesystem::path file = DUNECREST_DATA_DIR "/settings/ads.json";
    LogCapture log;
    bool ok = false;
    auto s = AdNetworkSettings::load(file, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(log.lines().size(), 0u);
    std::ifstream in(file);
    const auto j = nlohmann::json::parse(in);
    for (auto key : AdNetworkSettings::keys()) {
        const std::string k(key);
        const auto dot = k.find('.');
        // Splits a key at its dot, so "fill.banner" is looked up as "banner" inside "fill". The
        // section is tested first because reading a missing key from a const json object is
        // undefined behaviour.
        EXPECT_TRUE(j.contains(k.substr(0, dot)) && j[k.substr(0, dot)].contains(k.substr(dot + 1)))
            << "the file does not show " << k;
    }
}

}  // namespace
}  // namespace adstest
