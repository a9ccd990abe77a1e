// The ads' creatives from their data file: what is good is kept, each mistake is named.

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ads/AdCreative.h"
#include "platform/runtime/Log.h"

namespace adstest {
namespace {

using namespace platform;
using namespace platform::ads;

// Runs creative lists through AdCreatives, first the data file on disk and then text written in
// the tests, and checks three results side by side: the list, the ok flag and the captured log.
// Each test creates its LogCapture before the call, so messages written while reading are caught.
// The ok flag starts at the opposite of the expected value, so a call that left it alone would
// fail the test.
TEST(AdCreativesTest, TheShippedFileIsCleanAndEveryCreativeHasArtForEachSize) {
    LogCapture log;
    bool ok = false;
    const auto list = AdCreatives::load(
        std::filesystem::path(DUNECREST_DATA_DIR) / "settings/ad_creatives.json", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_FALSE(list.button.empty());
    ASSERT_GE(list.creatives.size(), 2u);
    for (const AdCreative& c : list.creatives) {
        EXPECT_FALSE(c.banner.empty()) << c.advertiser;
        EXPECT_FALSE(c.mediumRectangle.empty()) << c.advertiser;
        EXPECT_FALSE(c.fullScreen.empty()) << c.advertiser;
    }
}

// Mistakes are handled at two levels. A bad field costs only that field, so "Odd" stays with three
// of them, while an entry without a headline or one that is not an object is dropped. Messages
// number the entries by their place in the file, so the string at the end is creatives[3] although
// only two creatives are kept.
TEST(AdCreativesTest, AFileWithMistakesKeepsWhatIsGoodAndNamesEachMistake) {
    LogCapture log;
    bool ok = true;
    const auto list = AdCreatives::parse(R"({
      "button": "ui/button", "colour": "red",
      "creatives": [
        { "advertiser": "Good", "headline": "Fine", "callToAction": "Go", "banner": "ads/b",
          "mediumRectangle": "ads/m", "fullScreen": "ads/f", "accent": "#00FF00" },
        { "advertiser": "Odd", "headline": "Kept", "callToAction": "Go", "banner": "../escape",
          "mediumRectangle": "ads/m", "fullScreen": "ads/f", "ink": "pink", "size": 3 },
        { "advertiser": "Mute", "callToAction": "Go" },
        "not a creative"
      ]})",
                                         "ads.json", &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(list.creatives.size(), 2u);
    EXPECT_EQ(list.button.name, "ui/button");
    // Two hex digits make one channel from 0 to 1, so 00 FF 00 gives 0, 1, 0, and alpha is 1 when
    // the text has none.
    EXPECT_EQ(list.creatives[0].accent, (Color{0, 1, 0, 1}));
    const AdCreative& odd = list.creatives[1];
    EXPECT_EQ(odd.headline, "Kept");
    EXPECT_TRUE(odd.banner.empty()) << "a name that leaves the data folder is not taken";
    EXPECT_EQ(odd.ink, AdCreative{}.ink) << "a bad colour keeps its default";
    for (const char* place : {"ads.json: colour", "creatives[1].banner", "creatives[1].ink",
                              "creatives[1].size", "creatives[2]: no headline", "creatives[3]"})
        EXPECT_TRUE(log.contains(place)) << place;
    // An error line that left out the file name would raise the left count alone.
    EXPECT_EQ(log.count(LogLevel::Error), log.countContaining("ads.json"));
}

TEST(AdCreativesTest, WithoutAListEveryAdIsAPlainTestAd) {
    LogCapture log;
    for (const char* text : {"[]", "{\"creatives\": 3}", "not json"}) {
        bool ok = true;
        const auto list = AdCreatives::parse(text, "ads.json", &ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(list.creatives.empty()) << text;
        EXPECT_FALSE(list.pick(0).headline.empty()) << text;
    }
    // One capture spans the whole loop, so three bad texts must give three errors, one for each.
    EXPECT_EQ(log.count(LogLevel::Error), 3u);
}

}  // namespace
}  // namespace adstest
