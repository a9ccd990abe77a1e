/*
 * Checks that a newly loaded scene hides a loading panel that was left open by the previous one.
 * The fixture registers a "Menu" scene with an AdLoad panel and its canvas, and a "Level" scene
 * with the checker and a curtain. Tests load them in turn and run frames, because the checker acts
 * in a frame after its scene has loaded. If its LoadingCanvas field refers to a live object, that
 * one is hidden; otherwise it finds the panel's canvas and keeps it in the field.
 */
#include "LoadingFixture.h"

namespace presentationtest {
namespace {

// A power of two, so adding up the steps is exact in floating point and the frame counts come out
// even: 0.25 s is 16 frames and 0.5 s is 32.
constexpr float kStep = 1.0f / 64.0f;

class CheckActiveLoadingTest : public LoadingFixture {
protected:
    // The base SetUp runs first, since this one then adds a scene to the runtime. "Menu" is only
    // registered here; a test that wants the panel has to load it.
    void SetUp() override {
        LoadingFixture::SetUp();
        Json panel = object(
            "AdLoad",
            Json::array({component("AdLoad", {{"loadingCanvas", "#canvas"},
                                              {"timeBeforeLoad", 0.25},
                                              {"LoadingTime", 0.5},
                                              {"timeafterLoad", 0.25}})}),
            Json::array({object(
                "LoadingCanvas",
                Json::array({component("Canvas"), component("LoadingCanvas", {{"x", true}})}))}));
        // The id is added by hand so that AdLoad's "#canvas" reference finds its child.
        panel["children"][0]["id"] = "canvas";
        rt.scenes().addSceneText("Menu", Json{{"objects", Json::array({panel})}}.dump());
    }
    // A scene with the checker and a curtain object of its own.
    void addLevel(const std::string& loadingCanvas) {
        // An empty argument leaves the field out of the JSON altogether, which is the case where
        // the checker has to look for the panel itself.
        Json fields = Json::object();
        if (!loadingCanvas.empty()) fields["LoadingCanvas"] = loadingCanvas;
        Json curtain = object("Curtain", Json::array());
        // Gives the curtain the id that "#curtain" refers to. It exists even when the field is
        // unset, so tests can check that it is left alone.
        curtain["id"] = "curtain";
        rt.scenes().addSceneText(
            "Level",
            Json{{"objects", Json::array({object("Check", Json::array({component(
                                                              "CheckActiveLoading", fields)})),
                                          curtain})}}
                .dump());
    }
    // May return null, as in a test that never loads "Menu"; check it before use where the panel
    // is not certain to exist.
    platform::SceneObject* panelCanvas() { return rt.find("AdLoad/LoadingCanvas"); }
    game::CheckActiveLoading* checker() {
        return rt.find("Check")->getComponent<game::CheckActiveLoading>();
    }
};

// Goes through the whole change of scene: the panel opens, its callback loads "Level", and the
// panel's canvas is still there and showing when the new scene becomes active.
TEST_F(CheckActiveLoadingTest, NextSceneClosesThePanelLeftOpenForTheSceneShift) {
    addLevel("");
    ASSERT_TRUE(rt.scenes().loadNow("Menu"));
    game::AdLoad::Instance()->ShowPanel([this] { rt.scenes().loadScene("Level"); }, true);
    // The panel's three times add up to 0.25 + 0.5 + 0.25 = 1 s, which is 64 steps of 1/64 s. The
    // next single frame is then the checker's.
    rt.runFrames(64, kStep);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Level");
    ASSERT_NE(panelCanvas(), nullptr);
    EXPECT_TRUE(panelCanvas()->activeSelf()) << "the scene shift left it showing";
    rt.frame(kStep);
    EXPECT_FALSE(panelCanvas()->activeSelf());
    EXPECT_EQ(checker()->LoadingCanvas.get(), panelCanvas()) << "remembered";
    EXPECT_TRUE(rt.find("Curtain")->activeSelf());
    EXPECT_EQ(log.lines().size(), 0u);
}

// "Menu" is never loaded, so there is no panel to find. The field stays empty, nothing is logged,
// and the curtain remains visible because nothing refers to it.
TEST_F(CheckActiveLoadingTest, WithoutThePanelDoesNothing) {
    addLevel("");
    ASSERT_TRUE(rt.scenes().loadNow("Level"));
    rt.frame(kStep);
    EXPECT_FALSE(checker()->LoadingCanvas);
    EXPECT_TRUE(rt.find("Curtain")->activeSelf());
    EXPECT_EQ(log.lines().size(), 0u);
}

// Both candidates are present and active, which shows that a set field wins: the curtain is hidden
// and the panel's canvas is not touched.
TEST_F(CheckActiveLoadingTest, SetObjectIsHiddenAndThePanelLeftAlone) {
    addLevel("#curtain");
    ASSERT_TRUE(rt.scenes().loadNow("Menu"));
    panelCanvas()->setActive(true);
    ASSERT_TRUE(rt.scenes().loadNow("Level"));
    rt.frame(kStep);
    EXPECT_FALSE(rt.find("Curtain")->activeSelf());
    EXPECT_TRUE(panelCanvas()->activeSelf());
}

// A field whose object has been destroyed must count as unset. The checker is built in code so
// that its target can be destroyed before the checker has run a frame; afterwards the field points
// to the panel's canvas instead.
TEST_F(CheckActiveLoadingTest, DestroyedSetObjectFallsBackToThePanel) {
    ASSERT_TRUE(rt.scenes().loadNow("Menu"));
    panelCanvas()->setActive(true);
    platform::SceneObject& gone = rt.createObject("Gone");
    auto& check = rt.createObject("Check").addComponent<game::CheckActiveLoading>();
    check.LoadingCanvas = &gone;
    rt.destroy(gone);
    rt.frame(kStep);
    EXPECT_FALSE(panelCanvas()->activeSelf());
    EXPECT_EQ(check.LoadingCanvas.get(), panelCanvas());
}

}  // namespace
}  // namespace presentationtest
