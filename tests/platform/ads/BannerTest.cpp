// Banners: nothing until loaded and shown, then a panel of the right size in the right corner.

#include "AdsFixture.h"
#include "platform/ui/UiSettings.h"

namespace adstest {
namespace {

// Follows banner views through load, show, hide, destroy and release, and compares what each view
// reports with the panel found in the scene. A panel is visible only when two things hold, in
// whichever order they come: the load has completed and the view was asked to show. The
// parameterized test walks one view of each size through its whole life. The other tests cover the
// turn-taking of creatives, showing before loading, a load without fill, and a view dropped by its
// owner.
struct BannerCase {
    const char* name;
    AdSize size;
    const char* art;  // of the first creative
};

class BannerTest : public AdsFixture, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTest, ShowsOnlyWhenLoadedAndShownAndGoesWithDestroy) {
    const BannerCase& c = GetParam();
    // The checks come after 1 and 22 frames, about 0.02 and 0.37 seconds, on either side of this
    // latency.
    sdk.settings().latencySeconds = 0.3;
    auto banner = sdk.createBanner("unit-a", c.size, AdPosition::TopRight);
    // The path is known before any panel exists, and the copy stays usable after the view is
    // destroyed.
    const std::string path = banner->panelPath();
    EXPECT_EQ(find(path), nullptr) << "a view shows nothing before it loads";

    banner->load({});
    frames(1);
    EXPECT_FALSE(banner->isLoaded()) << "loading takes its latency";
    seconds(0.35);
    ASSERT_TRUE(banner->isLoaded());
    // find also returns inactive objects, so this tells a panel that was built but hidden from one
    // that was never built.
    ASSERT_NE(find(path), nullptr);
    EXPECT_FALSE(active(path)) << "a hidden view stays hidden after loading";

    banner->show();
    ASSERT_TRUE(active(path)) << "show changes visibility at once";
    auto* rt = find(path)->getComponent<ui::RectTransform>();
    ASSERT_NE(rt, nullptr);
    const ui::Rect r = rt->worldRect();
    EXPECT_EQ(r.size(), glm::vec2(c.size.width, c.size.height));
    const glm::vec2 canvas = ui::UiSettings::screenSize();  // one unit a pixel at 1280x720
    // The largest corner of the rectangle is its top right one, so it must meet the canvas size
    // exactly, (1280, 720) for instance.
    EXPECT_EQ(r.max, canvas) << "anchored top-right";
    EXPECT_EQ(sprite(path), c.art);
    EXPECT_EQ(text(path + "/Label"), "Headline A");
    EXPECT_EQ(text(path + "/Action/Label"), "Go A");
    EXPECT_EQ(text(path + "/TestAd/Label"), "Test ad");

    banner->hide();
    EXPECT_FALSE(active(path));
    banner->show();
    banner->destroy();
    frames(1);
    EXPECT_EQ(find(path), nullptr);
    banner->show();  // a destroyed view ignores everything
    banner->load({});
    frames(2);
    EXPECT_EQ(find(path), nullptr);
    // load was called twice, but the call after destroy is not recorded, so the count stays at 1.
    EXPECT_EQ(sdk.calls().count("banner.load", "unit-a"), 1);
    EXPECT_EQ(sdk.calls().count("banner.destroy", "unit-a"), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BannerTest,
                         ::testing::Values(BannerCase{"Standard", AdSize::standardBanner(),
                                                      "fixture/banner_A"},
                                           BannerCase{"MediumRectangle", AdSize::mediumRectangle(),
                                                      "fixture/rectangle_A"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Banners take the creatives in turn, apart from full-screen ads: a banner made between two
// interstitials does not change what the second one shows.
TEST_F(AdsFixture, BannersAndFullScreenAdsEachTakeTheCreativesInTurn) {
    // The banner is local, so its view is released when the lambda returns. The label is read
    // before that, and the next banner starts with nothing left over.
    auto headlineOfNextBanner = [&] {
        auto banner = sdk.createBanner("unit", AdSize::standardBanner());
        banner->load({});
        banner->show();
        frames(1);
        return text(banner->panelPath() + "/Label");
    };
    auto headlineOfNextInterstitial = [&] {
        std::shared_ptr<InterstitialAd> ad;
        InterstitialAd::load("unit", {}, [&](auto a, auto) { ad = a; });
        frames(1);
        // The ad is used after a single frame, which relies on the fixture's settings adding no
        // latency to loads.
        ad->show();
        const std::string headline = text("AdOverlay/Interstitial/Headline");
        // Interstitials share one fixed path, so this one must be gone before the next is shown,
        // or the wrong headline could be read.
        ad->destroy();
        frames(1);
        return headline;
    };
    // Each kind keeps its own place in the list: banners go A, B, A while interstitials go A, B.
    // With one shared counter the first interstitial would already show B.
    EXPECT_EQ(headlineOfNextBanner(), "Headline A");
    EXPECT_EQ(headlineOfNextInterstitial(), "Headline A");
    EXPECT_EQ(headlineOfNextBanner(), "Headline B");
    EXPECT_EQ(headlineOfNextBanner(), "Headline A") << "round the list";
    EXPECT_EQ(headlineOfNextInterstitial(), "Headline B");

    // Without creatives (no file), a plain house ad, still tagged.
    sdk.settings().creatives = {};
    auto banner = sdk.createBanner("unit", AdSize::mediumRectangle());
    banner->load({});
    banner->show();
    frames(1);
    EXPECT_FALSE(text(banner->panelPath() + "/Label").empty());
    // An empty string means the image is there but has no sprite. A missing image would give the
    // fixture's "<no image at" text.
    EXPECT_EQ(sprite(banner->panelPath()), "");
    EXPECT_EQ(text(banner->panelPath() + "/TestAd/Label"), "Test ad");
}

TEST_F(AdsFixture, ABannerShownBeforeItLoadsAppearsWhenItLoads) {
    auto banner = sdk.createBanner("unit", AdSize::standardBanner());
    banner->show();
    // The request to show is remembered but has no visible effect until the load completes. No
    // second show follows below.
    EXPECT_FALSE(banner->isVisible());
    banner->load({});
    frames(1);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(active(banner->panelPath()));
}

TEST_F(AdsFixture, ABannerWithoutFillReportsTheFailureAndShowsNothing) {
    sdk.settings().bannerFill = FillRule::never();
    auto banner = sdk.createBanner("unit", AdSize::standardBanner());
    std::optional<AdError> failed;
    banner->subscribeLoadFailed([&](const AdError& e) { failed = e; });
    // Asking to show first makes the check stricter: even a view that was told to be visible must
    // build no panel when its load fails.
    banner->show();
    banner->load({});
    frames(1);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->code, AdErrorCode::NoFill);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(find(banner->panelPath()), nullptr);
}

TEST_F(AdsFixture, ABannerReleasedByTheGameTakesItsPanelWithIt) {
    auto banner = sdk.createBanner("unit", AdSize::standardBanner());
    const std::string path = banner->panelPath();
    banner->load({});
    banner->show();
    frames(1);
    ASSERT_TRUE(active(path));
    banner->load({});  // a reload in flight when the view goes
    // Drops the test's only reference. The frames after it give the pending reload time to
    // complete, and it must not bring the panel back.
    banner.reset();
    frames(2);
    EXPECT_EQ(find(path), nullptr);
}

}  // namespace
}  // namespace adstest
