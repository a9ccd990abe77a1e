/*
 * Checks the loading screen that counts by a timer, frame by frame, up to the change of scene.
 * loadSplash builds a scene with the loader and a separate Hud, and frame advances exactly one of
 * the loader's waits, so a count of frames is a count of steps. The Hud outlives the change of
 * scene, which lets a test read the last text and fill after Next has taken over.
 */
#include <algorithm>
#include <string>

#include "LoadingFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace presentationtest {
namespace {

using platform::ui::Image;
using platform::ui::Text;

// One frame per wait: the step equals the loader's 0.1 s exactly.
constexpr float kStep = 0.1f;

class LoadingScriptTest : public LoadingFixture {
protected:
    // Without widgets the loader's two references are left unset, though the Hud is still built
    // and the pointers below are still filled.
    void loadSplash(int preset, const std::string& initialText, const std::string& target = "Next",
                    bool withWidgets = true) {
        Json fields = {{"sceneToLoad", target}, {"LoadingNumber", preset}, {"templevelID", 7}};
        if (withWidgets) {
            fields["loadingFiller"] = "#fill";
            fields["loadingText"] = "#text";
        }
        loadScene(
            "Splash",
            {{"objects",
              Json::array({object("Screen", Json::array({component("LoadingScript", fields)})),
                           hud(initialText, 0.3)})}});
        text = &hudText();
        fill = &hudFill();
    }
    void frame() { rt.frame(kStep); }
    bool loaded() { return rt.scenes().activeSceneName() == "Next"; }

    Text* text = nullptr;
    Image* fill = nullptr;
};

// The fill runs one step ahead of the text: the first frame sets 0.01 and leaves the text alone,
// the second shows 1% with 0.02, and the fill is capped when the text reaches 100%.
TEST_F(LoadingScriptTest, CountsFromOneToAHundredInTenthsThenLoads) {
    startAdService();
    rt.time().setTimeScale(0.5f);
    loadSplash(0, "Loading");
    frame();
    EXPECT_EQ(rt.time().timeScale(), 1.0f);
    EXPECT_EQ(text->text, "Loading") << "the first 0.1 s shows what the scene set";
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.01f);
    for (int step = 1; step <= 100; ++step) {
        frame();
        ASSERT_EQ(text->text, std::to_string(step) + "%");
        ASSERT_FLOAT_EQ(fill->fillAmount, std::min((step + 1) / 100.0f, 1.0f));
        ASSERT_FALSE(loaded());
    }
    frame();  // the 101st wait
    EXPECT_EQ(text->text, "100%");
    EXPECT_EQ(fill->fillAmount, 1.0f);
    EXPECT_TRUE(loaded());
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(LoadingScriptTest, PresetNumberSkipsSteps) {
    struct Case {
        int preset;
        const char* initialText;
        const char* finalText;
        float finalFill;
        // 102 minus the preset, but at least 1: 0 takes 102 frames, 100 takes 2 and 101 takes 1.
        int framesToLoad;
    };
    // At 100 the second frame writes 101%, unless the text already reads 100%, which is kept.
    // Anything above 100 loads on the first frame without touching text or fill, so they stay at
    // Loading and 0.3.
    for (Case c : {Case{100, "Loading", "101%", 1.0f, 2}, Case{100, "100%", "100%", 1.0f, 2},
                   Case{101, "Loading", "Loading", 0.3f, 1},
                   Case{2000000000, "Loading", "Loading", 0.3f, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.preset << " " << c.initialText);
        startAdService();
        loadSplash(c.preset, c.initialText);
        for (int i = 1; i < c.framesToLoad; ++i) {
            frame();
            EXPECT_FALSE(loaded());
        }
        frame();
        EXPECT_TRUE(loaded());
        EXPECT_EQ(text->text, c.finalText);
        EXPECT_FLOAT_EQ(fill->fillAmount, c.finalFill);
        EXPECT_EQ(log.lines().size(), 0u);
        // The runtime is reused for each case, so the service pointer is dropped before its scenes
        // are unloaded and the next round sets up its own.
        game::AdManagement::instance = nullptr;
        rt.unloadAll();
    }
}

TEST_F(LoadingScriptTest, WorksWithoutAdServiceOrWidgetsAndLeavesAnUnknownSceneAlone) {
    // Starting from 99 takes 102 - 99 = 3 frames. Missing widgets are reported once each and do
    // not hold up the load.
    loadSplash(99, "Loading", "Next", false);
    frame();
    EXPECT_EQ(log.countContaining("loadingFiller is not set"), 1u);
    EXPECT_EQ(log.countContaining("loadingText is not set"), 1u);
    frame();
    frame();
    EXPECT_TRUE(loaded());

    log.clear();
    // 101 goes straight to the load, which fails: the name is logged and the splash stays active.
    loadSplash(101, "Loading", "Nowhere");
    frame();
    EXPECT_TRUE(log.contains("Nowhere"));
    EXPECT_EQ(rt.scenes().activeSceneName(), "Splash");
}

}  // namespace
}  // namespace presentationtest
