/*
 * Checks how a level opens when a tutorial may stand before the countdown. SetUp edits the level
 * scene as JSON, adding the tutorial objects and wiring the driving controls to the car, and
 * startLevel then loads that scene. Depending on the mode, the level and the stored tutorial mark,
 * the controller either runs the countdown at once or shows the tutorial and waits. In the second
 * case skipTout ends the wait, and the usual countdown runs from that moment.
 */
#include "LevelFixture.h"
#include "game/presentation/Tutorial.h"
#include "platform/vehicle/OnScreenControls.h"

namespace game {
namespace {

using platform::Json;

// The level scene with a one-step tutorial and a hint volume that the controller shows on a new
// player's first desert level, and driving controls that drive the car.
class LevelTutorial : public LevelFixture {
protected:
    // The edited scene is registered under the name MainScene after the base class has set up the
    // runtime and before a test starts a level, so that startLevel loads this one.
    void SetUp() override {
        LevelFixture::SetUp();
        Json scene = Json::parse(levelScene());
        auto& objects = scene["objects"];
        for (auto& o : objects) {
            // The references name the ids of objects that are only appended further down. That
            // works because nothing resolves them until the scene is loaded from the finished
            // text.
            if (o["name"] == "Controller")
                for (auto& c : o["components"])
                    if (c["type"] == "GameManager")
                        c["fields"]["TutorialObjects"] = {"#tutorial", "#hints"};
            if (o["name"] == "DrivingControls")
                o["components"].push_back(
                    {{"type", "OnScreenControls"}, {"fields", {{"car", "#car"}}}});
        }
        // One empty child marks the place for both the Ok and the Skip button of the single step.
        const Json marker = {{"name", "At"}};
        // Appended after the loop, since growing the array while iterating over it would
        // invalidate the loop's iterators. The tutorial and the hints start inactive, so seeing
        // them in a test proves that the controller turned them on.
        objects.push_back({{"id", "tutorial"},
                           {"name", "Tutorial"},
                           {"active", false},
                           {"components",
                            {{{"type", "Canvas"}},
                             {{"type", "Tutorial"},
                              {"fields",
                               {{"OkButton", "Tutorial/Ok"},
                                {"skipBtn", "Tutorial/Skip"},
                                {"OnObjects", {"Tutorial/Step"}},
                                {"btnPos", {"Tutorial/Step/At"}},
                                {"skippos", {"Tutorial/Step/At"}}}}}}},
                           {"children",
                            {{{"name", "Step"}, {"active", false}, {"children", {marker}}},
                             {{"name", "Ok"}, {"active", false}},
                             {{"name", "Skip"}, {"active", false}}}}});
        objects.push_back({{"id", "hints"}, {"name", "Hints"}, {"active", false}});
        runtime.scenes().addSceneText("MainScene", scene.dump());
    }
    // This accessor and the next dereference the component at once, so they may be used only after
    // a level has been started.
    Tutorial& tutorial() { return *obj("Tutorial").getComponent<Tutorial>(); }
    platform::vehicle::OnScreenControls& controls() {
        return *obj("DrivingControls").getComponent<platform::vehicle::OnScreenControls>();
    }
};

// The name becomes the test's suffix, done says whether the tutorial mark is stored beforehand,
// and tutorial is the expected outcome.
struct OpeningCase {
    const char* name;
    int mode;
    int level;
    bool done;
    bool tutorial;
};

class TutorialOpening : public LevelTutorial, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(TutorialOpening, OnlyANewPlayersFirstDesertLevelWaitsForTheTutorial) {
    // Must precede startLevel, which decides on the tutorial. In the other cases the mark is left
    // unset, as for a new player.
    if (GetParam().done) state::set(state::kTutorialDone);
    startLevel(GetParam().mode, GetParam().level);
    EXPECT_EQ(shown("Tutorial"), GetParam().tutorial);
    EXPECT_EQ(shown("Hints"), GetParam().tutorial);
    EXPECT_TRUE(car().activeSelf()) << "the vehicle stands at the start either way";
    // Far longer than the countdown of about 3.54 s, so one that ran unseen behind the tutorial
    // would have set timerStart by now.
    seconds(8);
    EXPECT_EQ(gm().timerStart, !GetParam().tutorial)
        << "the level's own start must leave the countdown to the tutorial";
    if (GetParam().tutorial) {
        EXPECT_FALSE(shown("PopupCanvas/Instruction"));
        // What the tutorial points at is on screen, and the controls drive nothing yet.
        EXPECT_TRUE(shown("MainCanvas/CoinsBar"));
        EXPECT_TRUE(shown("MainCanvas/TimeBar"));
        EXPECT_FALSE(shown("MainCanvas/Pause"));
        EXPECT_TRUE(shown("DrivingControls"));
        // The car reference wired in SetUp is empty while the tutorial waits. The hand-over has to
        // restore it, which the next test checks.
        EXPECT_FALSE(controls().car);
    }
}

// Each of the last three rows changes one condition of the first, namely the mark, the level or
// the mode, and that alone must bring back the plain countdown.
INSTANTIATE_TEST_SUITE_P(Cases, TutorialOpening,
                         ::testing::Values(OpeningCase{"FirstDesertLevel", 0, 0, false, true},
                                           OpeningCase{"TutorialDone", 0, 0, true, false},
                                           OpeningCase{"SecondDesertLevel", 0, 1, false, false},
                                           OpeningCase{"FirstSnowLevel", 1, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tutorial's hand-over runs the one countdown, at its usual pace from there, and gives the
// controls back to the car.
TEST_F(LevelTutorial, TheHandOverRunsTheCountdownOnce) {
    startLevel(0, 0);
    // Time spent in the tutorial must not count: the checks below measure from the hand-over, and
    // a countdown timed from the scene's start would be two seconds early.
    seconds(2);
    // Called directly instead of through the Skip button. Its effects on the HUD and on the stored
    // mark are checked before any more time passes.
    tutorial().skipTout();
    EXPECT_FALSE(shown("Tutorial"));
    EXPECT_FALSE(shown("DrivingControls")) << "the countdown shows as in any level";
    EXPECT_FALSE(shown("MainCanvas/TimeBar"));
    EXPECT_TRUE(state::isSet(state::kTutorialDone));
    // From here the timing is that of a level without a tutorial: the first picture comes between
    // 0.98 and 1.03 s, and the timer starts between 3.53 and 3.56 s.
    seconds(0.98);
    EXPECT_FALSE(shown("PopupCanvas/Instruction"));
    seconds(0.05);
    EXPECT_TRUE(shown("PopupCanvas/Instruction"));
    seconds(2.5);  // 3.53 s after the hand-over
    EXPECT_FALSE(gm().timerStart);
    seconds(0.03);
    EXPECT_TRUE(gm().timerStart);
    EXPECT_TRUE(shown("DrivingControls"));
    // Compares with the car's own controller, because a reference that is merely not empty could
    // still drive something else.
    EXPECT_EQ(controls().car.get(), car().getComponent<platform::vehicle::CarController>());
    seconds(5);
    EXPECT_FALSE(shown("PopupCanvas/Instruction")) << "no second countdown follows";
}

}  // namespace
}  // namespace game
