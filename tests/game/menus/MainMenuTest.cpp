/*
 * Drives the main menu through a scene built from JSON and checks what each button leaves behind:
 * sounds, panels, scene changes, coins, quit calls, shares and stored keys. A test first writes
 * the stored values and adds the garage scene it needs, then calls start(), then acts on menu()
 * directly. Time passes by running frames, 60 to the second in seconds(), so a wait on the loading
 * panel is a matter of counting frames. The store, the recorded sounds and the static coin balance
 * outlive a scene, which matters wherever a test calls start() more than once.
 */
#include "MenuSceneFixture.h"
#include "game/ads/AdLoad.h"
#include "game/menus/MainMenu.h"

namespace menustest {
namespace {

using game::MainMenu;
using game::ScoreManager;
namespace state = game::state;

class MainMenuTest : public MenuSceneFixture {
protected:
    // The menu with its panels and, unless left out, the ad loading panel the start-up scene
    // leaves behind (one second before, during and after its bar: three in all).
    void start(bool loadingPanel = true) {
        // coinCounter() returns an array, so the menu's own objects are appended to the score and
        // coins entries. A field such as "#main" refers to an object by its id, so an id changed
        // below must be changed in the menu's fields as well.
        Json objects = coinCounter();
        objects.push_back({{"id", "menu"},
                           {"name", "Menu"},
                           {"components",
                            {{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}},
                             {{"type", "MainMenu"},
                              {"fields",
                               {{"ExitCanvas", "#exit"},
                                {"clicksound", "sounds/click"},
                                {"MainPanel", "#main"},
                                {"settigCanvs", "#settings"},
                                {"WatchVideo", "#result"},
                                {"WatchVideoheading", "#heading"},
                                {"WatchVideoText", "#message"},
                                {"VideoNotAvailable", "ui/video_not_available"},
                                {"Congratulation", "ui/success_pop"},
                                {"subject", "Dunecrest"},
                                {"body", "Drive with me"}}}}}}});
        objects.push_back(object("main", "Image"));
        // The exit canvas, the settings and the result panel start inactive, so a test that finds
        // one shown knows the menu opened it.
        objects.push_back(object("exit", "Canvas", Json::object(), false));
        objects.push_back({{"id", "settings"}, {"name", "settings"}, {"active", false}});
        objects.push_back({{"id", "result"},
                           {"name", "result"},
                           {"active", false},
                           {"components", {{{"type", "Image"}}}},
                           {"children", {object("heading", "Image"), object("message", "Text")}}});
        // No times are set on the panel, so it runs on the component's own three seconds, and the
        // waits in the tests depend on that.
        if (loadingPanel)
            objects.push_back(
                {{"name", "AdLoad"},
                 {"components",
                  {{{"type", "AdLoad"}, {"fields", {{"loadingCanvas", "#overlay"}}}}}},
                 {"children", {object("overlay", "Canvas", Json::object(), false)}}});
        load(objects);
    }
    MainMenu& menu() { return *obj("Menu").getComponent<MainMenu>(); }
    // Counts by clip name, so a coin sound played in the same scene does not disturb the number.
    size_t clicks() {
        size_t n = 0;
        for (const auto& p : silence.plays()) n += p.clip == "sounds/click";
        return n;
    }
};

TEST_F(MainMenuTest, ClicksPlayAtTheStoredSoundVolumeAndSilentlyWithoutOne) {
    for (float stored : {-1.0f, 0.3f, 1.0f}) {  // -1: no stored value
        SCOPED_TRACE(stored);
        // Plays recorded in an earlier round would make the count 2 in the next, so both the store
        // and the record are emptied before each start().
        store.deleteAll();
        silence.clearPlays();
        if (stored >= 0) state::write(state::kSoundValue, stored);
        start();
        menu().ButtonClick();
        // Must be an ASSERT: the next line calls back(), which needs at least one recorded play.
        // Without a stored volume a play is still expected, at volume 0.
        ASSERT_EQ(clicks(), 1u);
        EXPECT_FLOAT_EQ(silence.plays().back().volume, stored >= 0 ? stored : 0.0f);
    }
}

TEST_F(MainMenuTest, PlayAndGarageLoadTheGarageOnlyOnceTheLoadingPanelHasRunOut) {
    addGarage();
    for (auto op : {&MainMenu::PlayLevel, &MainMenu::Grage}) {
        start();
        (menu().*op)();
        EXPECT_TRUE(shown("AdLoad/overlay"));
        // 2.9 seconds are 174 frames, just short of the panel's 180; the 0.2 below add 12 and make
        // 186, just past it.
        seconds(2.9);
        EXPECT_EQ(scene(), "Menu");
        seconds(0.2);
        EXPECT_EQ(scene(), "InappPurchase");
        EXPECT_TRUE(shown("AdLoad/overlay")) << "the next scene closes the panel";
        // The garage scene here is one bare object that closes nothing, so the test does it by
        // hand before the next round loads the menu again.
        obj("AdLoad").getComponent<game::AdLoad>()->Initialize();
    }
}

TEST_F(MainMenuTest, AGarageThatFailsToLoadLeavesTheMenuUncovered) {
    start();
    menu().PlayLevel();
    // No garage scene was added, so the load fails when the panel ends at 180 frames; 3.2 seconds
    // are 192, enough to see the cover taken away again.
    seconds(3.2);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_FALSE(shown("AdLoad/overlay"));
    EXPECT_EQ(log.countContaining("\"InappPurchase\" was not loaded"), 1u);
}

TEST_F(MainMenuTest, WithoutTheLoadingPanelPlayStillLeads) {
    addGarage();
    start(false);
    menu().PlayLevel();
    // One frame is enough here, because there is no panel to wait for.
    runtime.frame();
    EXPECT_EQ(scene(), "InappPurchase");
}

TEST_F(MainMenuTest, SettingsOpenAfterThePanelOnTheSameSceneAndClose) {
    start();
    // The time scale belongs to the runtime and survives the scene change, so the second start()
    // has to bring it back to 1.
    runtime.time().setTimeScale(0);  // a scene that left the game paused
    start();
    EXPECT_FLOAT_EQ(runtime.time().timeScale(), 1.0f);
    menu().Setting();
    seconds(3.1);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_TRUE(shown("settings"));
    EXPECT_FALSE(shown("AdLoad/overlay"));
    menu().SettingClose();
    EXPECT_FALSE(shown("settings"));
}

TEST_F(MainMenuTest, FreeCoinsPayOnlyForAWatchedVideo) {
    start();
    menu().GetFreeCoins();  // no video is ready: the failure comes at once
    EXPECT_TRUE(shown("result"));
    EXPECT_EQ(text("result/message"), "Please try again later");
    EXPECT_EQ(sprite("result/heading"), "ui/video_not_available");
    EXPECT_EQ(ScoreManager::TotalCoins, 0);
    for (int watched = 1; watched <= 2; ++watched) {
        // Hidden by the test, so that finding it shown again proves the reward reopened it. Both
        // rounds run the same stored action without a new request, and each pays 1000, which gives
        // the 2000 below.
        obj("result").setActive(false);
        videoWatched();
        EXPECT_TRUE(shown("result"));
        EXPECT_EQ(text("result/message"), "You have got 1000 coins");
        EXPECT_EQ(sprite("result/heading"), "ui/success_pop");
    }
    EXPECT_EQ(state::read(state::kTotalCoins), 2000);
    EXPECT_EQ(text("coins"), "2000");
}

TEST_F(MainMenuTest, ExitAsksFirstAndQuitsOnYes) {
    start();
    menu().ShowExitCanvas();
    EXPECT_TRUE(shown("exit"));
    EXPECT_FALSE(shown("main"));
    menu().NOExit();
    EXPECT_FALSE(shown("exit"));
    EXPECT_TRUE(shown("main"));
    EXPECT_EQ(os.quitCalls(), 0);
    menu().ShowExitCanvas();
    menu().YesExit();
    EXPECT_EQ(os.quitCalls(), 1);
}

TEST_F(MainMenuTest, ShareSendsTheBodyWithTheSubjectAndTheFixedTitleAfterTwoFrames) {
    start();
    menu().share();
    // The share is held back for one frame and sent in the second, so the list must still be empty
    // here.
    runtime.frame();
    EXPECT_TRUE(os.shares().empty());
    runtime.frame();
    ASSERT_EQ(os.shares().size(), 1u);
    EXPECT_EQ(os.shares()[0].subject, "Dunecrest");
    EXPECT_EQ(os.shares()[0].title, "TITLE");
    EXPECT_EQ(os.shares()[0].text, "Drive with me");
}

TEST_F(MainMenuTest, ResetForgetsTheStoreAndTheBalanceInMemory) {
    // Runs once with the score object in the scene and once without it, since Reset() must clear
    // the static balance even when no counter is there.
    for (bool counter : {true, false}) {
        SCOPED_TRACE(counter);
        state::write(state::kTotalCoins, 500);
        state::write(state::kUnlockedLevelM1, 4);
        start();
        ASSERT_EQ(ScoreManager::TotalCoins, 500);
        if (!counter) runtime.destroy(obj("score"));
        // Lets the destruction take effect before Reset() runs.
        runtime.frame();
        menu().Reset();
        EXPECT_EQ(state::readIfPresent(state::kUnlockedLevelM1), std::nullopt);
        EXPECT_EQ(ScoreManager::TotalCoins, 0);
        if (counter) {
            EXPECT_EQ(text("coins"), "0");
            // Adding points saves the total, so a balance of 500 still held in memory would be
            // stored as 510 instead of 10.
            ScoreManager::instance->AddPoints(10);
            EXPECT_EQ(state::read(state::kTotalCoins), 10) << "the old balance is not saved back";
        }
    }
}

}  // namespace
}  // namespace menustest
