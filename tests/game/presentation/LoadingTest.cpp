/*
 * Checks the loading screen that follows a real background load and lets the new scene in once it
 * is built. loadLoader sets up the loader and a Hud that outlives the scene change, so the final
 * text and fill can be read afterwards. One test runs the whole sequence through frames, one calls
 * showProgress directly on a load that is already held, and one asks for a scene that does not
 * exist.
 */
#include <string>
#include <vector>

#include "LoadingFixture.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace presentationtest {
namespace {

using platform::ui::Image;
using platform::ui::Text;

class LoadingTest : public LoadingFixture {
protected:
    // A widget that is switched off is still in the Hud but unknown to the loader, so it has to
    // keep its starting value, Loading or 0.25.
    void loadLoader(const std::string& target, bool withFill, bool withText) {
        Json fields = {{"sceneToLoad", target}};
        if (withFill) fields["fillImage"] = "#fill";
        if (withText) fields["loadingText"] = "#text";
        loadScene(
            "Loader",
            {{"objects", Json::array({object("Screen", Json::array({component("Loading", fields)})),
                                      hud("Loading", 0.25)})}});
        text = &hudText();
        fill = &hudFill();
    }

    Text* text = nullptr;
    Image* fill = nullptr;
};

TEST_F(LoadingTest, CountsUpAndActivatesTheSceneOnceBuilt) {
    struct Case {
        bool withFill, withText, withAds;
    };
    for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "fill " << c.withFill << " text " << c.withText);
        log.clear();
        if (c.withAds) startAdService();
        rt.scenes().setWaitForBackgroundLoads(true);
        rt.time().setTimeScale(0.25f);
        loadLoader("Next", c.withFill, c.withText);

        rt.frame();
        EXPECT_EQ(rt.time().timeScale(), 1.0f);
        rt.runFrames(29);  // under half a second: nothing is loading yet
        EXPECT_EQ(text->text, "Loading");
        EXPECT_EQ(fill->fillAmount, 0.25f);

        std::vector<std::string> shown;
        int frames = 0;
        // The limit of 120 frames keeps a load that never finishes from hanging the test; the
        // ASSERT after the loop then fails instead.
        while (rt.scenes().activeSceneName() == "Loader" && frames < 120) {
            rt.frame();
            ++frames;
            // Also catches the frame in which the scene changes, as the text lives on the
            // surviving Hud. The last entry is therefore what the player saw last.
            if (text->text != "Loading") shown.push_back(text->text);
        }
        ASSERT_EQ(rt.scenes().activeSceneName(), "Next");
        EXPECT_EQ(rt.find("Screen"), nullptr);
        EXPECT_NE(rt.find("NextRoot"), nullptr);
        if (c.withText) {
            ASSERT_FALSE(shown.empty());
            EXPECT_LE(shown.size(), 3u) << "held at 0.9, the load is activated in the same frame";
            EXPECT_EQ(shown.back(), "100%");
            // The second case has neither fill nor ad service and still logs nothing: only a
            // missing loadingText is reported.
            EXPECT_EQ(log.lines().size(), 0u);
        } else {
            EXPECT_EQ(log.countContaining("loadingText is not set"), 1u);
        }
        EXPECT_EQ(fill->fillAmount, c.withFill ? 1.0f : 0.25f);
        // Dropped before unloadAll so that no pointer to this round's service is carried into the
        // next case, which may run without one.
        game::AdManagement::instance = nullptr;
        rt.unloadAll();
    }
}

// The load is built and held before the loader first looks: that very frame shows it full and
// lets it in.
TEST_F(LoadingTest, LoadAtNinetyPercentOnItsFirstPollIsActivatedAtOnce) {
    rt.scenes().setWaitForBackgroundLoads(true);
    auto load = rt.scenes().loadSceneAsync("Next");
    // Set before any frame runs, so the load stops at 0.9 and waits to be let in.
    load->allowSceneActivation = false;
    rt.frame();
    ASSERT_FLOAT_EQ(load->progress(), 0.9f);
    ASSERT_FALSE(load->isDone());

    platform::SceneObject widgets("Widgets");  // outside the scenes: never started
    auto& percent = widgets.addComponent<Text>();
    auto& bar = widgets.addComponent<Image>();
    bar.fillAmount = 0.0f;
    auto& loader = widgets.addComponent<game::Loading>();
    loader.loadingText = &percent;
    loader.fillImage = &bar;
    // Called by hand because the loader's own start never runs. A progress of 0.9 is as far as a
    // held load gets, so it has to show as 100% and a full bar.
    loader.showProgress(*load);
    EXPECT_EQ(percent.text, "100%");
    EXPECT_EQ(bar.fillAmount, 1.0f);
    EXPECT_TRUE(load->allowSceneActivation);
    // showProgress only gives permission; the scene itself is activated on the next frame.
    rt.frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(rt.scenes().activeSceneName(), "Next");
}

// Compares the error count after 60 and after 120 frames, so a loader that kept retrying or
// reporting would fail. The text still reaches 100% although nothing was loaded, and the loading
// screen stays.
TEST_F(LoadingTest, UnknownSceneLeavesTheLoadingScreenShowing) {
    startAdService();
    rt.scenes().setWaitForBackgroundLoads(true);
    loadLoader("Nowhere", true, true);
    rt.runFrames(60);
    const size_t errors = log.count(platform::LogLevel::Error);
    EXPECT_GT(errors, 0u);
    EXPECT_TRUE(log.contains("Nowhere"));
    rt.runFrames(60);
    EXPECT_EQ(log.count(platform::LogLevel::Error), errors) << "reported once, not every frame";
    EXPECT_EQ(rt.scenes().activeSceneName(), "Loader");
    EXPECT_NE(rt.find("Screen"), nullptr);
    EXPECT_EQ(text->text, "100%");
}

}  // namespace
}  // namespace presentationtest
