// The first-run intro: the splash's way into it, and the order its director runs the cut
// scenes in, from waking to the main menu.
#include <string>

#include <gtest/gtest.h>

#include "CutSceneFixture.h"
#include "game/state/Keys.h"
#include "platform/physics/BoxCollider.h"

namespace presentationtest {
namespace {

using IntroTest = CutSceneFixture;

// ---- the splash's way in ----

struct GateCase {
    const char* name;
    bool seen;
    // The scene the loader is left with: the gate's introScene on a first run, or the loader's own
    // preset, MainMenu, when the gate keeps its hands off.
    const char* loads;
};

class IntroGateTest : public IntroTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(IntroGateTest, TheSplashLeadsIntoTheIntroUntilItHasBeenSeen) {
    // Has to come before the load: no frame runs between the load and the check, so the gate has
    // decided by the time loadAs returns.
    if (GetParam().seen) game::state::set(game::state::kIntroSeen);
    loadAs(
        "Splash",
        {{{"name", "Gate"},
          {"components",
           {{{"type", "IntroGate"}, {"fields", {{"loader", "Screen"}, {"introScene", "Intro"}}}}}}},
         {{"name", "Screen"},
          {"components",
           {{{"type", "LoadingScript"}, {"fields", {{"sceneToLoad", "MainMenu"}}}}}}}});
    EXPECT_EQ(rt.find("Screen")->getComponent<game::LoadingScript>()->sceneToLoad,
              GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntroGateTest,
                         ::testing::Values(GateCase{"FirstRun", false, "Intro"},
                                           GateCase{"SeenBefore", true, "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The gate has no loader here and the intro counts as seen, the case in which the splash would
// pass it by. Replay must ignore that and go to introScene.
TEST_F(IntroTest, ReplayFromAMenuLoadsTheIntroWhateverWasSeen) {
    game::state::set(game::state::kIntroSeen);
    rt.scenes().addSceneText("Intro", R"({"objects": [{"name": "Desert"}]})");
    loadAs("Menu",
           {{{"name", "Gate"},
             {"components", {{{"type", "IntroGate"}, {"fields", {{"introScene", "Intro"}}}}}}}});
    rt.find("Gate")->getComponent<game::IntroGate>()->Replay();
    // The change of scene is looked for after a frame, not straight after the call.
    rt.frame(kStep);
    EXPECT_EQ(scene(), "Intro");
}

// ---- the director ----

// The intro without its terrain and figure: a short wake-up, the two camera moves on one
// camera, the hints, a player to arrive and a stranger who does not count.
class IntroDirectorTest : public IntroTest {
protected:
    // Builds the scene with the lids shut and fillUp set, so waking starts by itself in the dark.
    // Both camera moves sit on the one Camera object, and the director's two references name that
    // same object, so the kind of component tells them apart: the Right looks around, the Left
    // circles the vehicle. Only the Left has chat, which makes its hold wait for an answer.
    void SetUp() override {
        auto lid = [](const char* name) {
            return Json{{"name", name},
                        {"components", {{{"type", "Image"}, {"fields", {{"fillAmount", 1}}}}}}};
        };
        // A body that can be passed to arrive, which needs a BoxCollider. The tag is what differs
        // between Player and Stranger.
        auto body = [](const char* name, const char* tag) {
            return Json{{"name", name},
                        {"tag", tag},
                        {"position", {0, 50, 0}},
                        {"components", {{{"type", "BoxCollider"}}}}};
        };
        loadAs(
            "Intro",
            {{{"name", "Intro"},
              {"components",
               {{{"type", "IntroDirector"},
                 {"fields",
                  {{"wakeCut", "Cut"},
                   {"lookAround", "Camera"},
                   {"vehicleCircle", "Camera"},
                   {"player", "Player"},
                   {"crate", "Crate"},
                   {"crateDropDistance", 12},
                   {"walkHint", "Hint"},
                   {"chatPanel", "Chat"},
                   {"nextScene", "MainMenu"}}}}}}},
             {{"name", "Cut"},
              {"components",
               {{{"type", "EyeCutScene"},
                 {"fields",
                  {{"Fill_Images", {"Cut/Top", "Cut/Bottom"}},
                   {"TextTime", 0.5},
                   {"fillUp", true}}}}}},
              {"children", {lid("Top"), lid("Bottom")}}},
             {{"name", "Vehicle"}, {"position", {0, 0, 10}}},
             body("Player", "Player"),
             {{"name", "Crate"},
              {"position", {0, 50, 20}},
              {"components",
               {{{"type", "CharacterController"}}, {{"type", "MoveMouse"}, {"enabled", false}}}}},
             body("Stranger", "Untagged"),
             {{"name", "Camera"},
              {"position", {0, 2, -4}},
              {"components",
               {{{"type", "RPGCamera"}},
                {{"type", "CameraMoveRight"},
                 {"enabled", false},
                 {"fields", {{"Target", "Player"}, {"Cam_Rotate_Speed", 90}}}},
                {{"type", "CameraMoveLeft"},
                 {"enabled", false},
                 {"fields", {{"Target", "Vehicle"}, {"Cam_Rotate_Speed", 90}, {"chat", true}}}}}}},
             {{"name", "Hint"}},
             {{"name", "Chat"}}});
        director = rt.find("Intro")->getComponent<game::IntroDirector>();
        lookAround = rt.find("Camera")->getComponent<game::CameraMoveRight>();
        circle = rt.find("Camera")->getComponent<game::CameraMoveLeft>();
    }
    // Works for hidden objects too, since find still returns them, but the path has to exist.
    bool shown(const char* path) { return rt.find(path)->activeInHierarchy(); }
    // Calls the director's trigger handler directly with that object's collider, so nothing has to
    // move or overlap in the physics world.
    void arrive(const char* who) {
        director->onTriggerEnter(*rt.find(who)->getComponent<platform::physics::BoxCollider>());
    }

    // These three point into the Intro scene and are good only while it is loaded; the tests leave
    // them alone once MainMenu has taken over.
    game::IntroDirector* director = nullptr;
    game::CameraMoveRight* lookAround = nullptr;
    game::CameraMoveLeft* circle = nullptr;
};

// Takes the director through its phases in order: Waking, LookingAround, Walking, then the circle
// round the vehicle, the chat and the next scene. Each wait below is measured from where the one
// before it ended, so changing one shifts all the later ones.
TEST_F(IntroDirectorTest, WakesLooksRoundWalksCirclesTheVehicleAndHoldsForTheAnswer) {
    using Phase = game::IntroDirector::Phase;
    // The scene has the hint and the chat panel showing; one frame is enough for the director to
    // hide them.
    seconds(0.0625f);
    EXPECT_FALSE(shown("Hint"));
    EXPECT_FALSE(shown("Chat"));
    arrive("Player");
    EXPECT_EQ(director->phase(), Phase::Waking) << "arriving counts only while walking";

    seconds(4.25f);  // 1 + 0.5 + 1 s of text, then 1.67 s to open
    EXPECT_FALSE(shown("Cut"));
    EXPECT_EQ(director->phase(), Phase::LookingAround);
    EXPECT_TRUE(lookAround->enabled());
    EXPECT_FALSE(shown("Hint"));

    // The look around has no chat and so ends by itself after about 2.5 s; the remaining 0.25 s
    // leaves the director a few frames to notice.
    seconds(2.75f);
    EXPECT_EQ(director->phase(), Phase::Walking);
    EXPECT_FALSE(lookAround->enabled());
    EXPECT_TRUE(shown("Hint"));

    auto& crate = *rt.find("Crate")->getComponent<game::MoveMouse>();
    EXPECT_FALSE(crate.enabled());
    // 15 units from the crate at z = 20, outside the drop distance of 12. Moving to z = 10 below
    // makes it 10, inside.
    rt.find("Player")->transform().setPosition({0, 50, 5});
    seconds(0.0625f);
    EXPECT_FALSE(crate.enabled()) << "still too far for the crate to fall";
    rt.find("Player")->transform().setPosition({0, 50, 10});
    seconds(0.0625f);
    EXPECT_TRUE(crate.enabled()) << "it falls once the player comes within crateDropDistance";

    arrive("Stranger");
    EXPECT_EQ(director->phase(), Phase::Walking) << "only the player's collider arrives";
    arrive("Player");
    seconds(0.0625f);
    EXPECT_FALSE(shown("Hint"));
    EXPECT_TRUE(circle->enabled());
    seconds(0.5625f);  // the director sees the hold a frame after it begins
    EXPECT_TRUE(shown("Chat"));
    // A hold without chat would have ended after about 1.5 s, so still being in the intro shows
    // that it waits for the answer.
    seconds(5);
    EXPECT_EQ(scene(), "Intro") << "held until the player answers";
    EXPECT_FALSE(game::state::isSet(game::state::kIntroSeen));

    circle->FunStopChat();
    // 9 frames: 8 for the camera's return and one for the director to see that it is over. The
    // intro counts as seen only now, so a player who quits during the chat gets it again.
    seconds(0.5625f);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_TRUE(game::state::isSet(game::state::kIntroSeen));
}

// Skips one second in, while the cut is still waking the player, so leaving cannot depend on a
// later phase. The second call stands for a double press and must not cause an error. The seen
// mark is there before any frame runs, whereas the scene changes on the next one.
TEST_F(IntroDirectorTest, SkipLeavesAtOnceAndMarksTheIntroSeen) {
    seconds(1);
    director->Skip();
    director->Skip();
    EXPECT_TRUE(game::state::isSet(game::state::kIntroSeen));
    rt.frame(kStep);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_EQ(log.count(platform::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace presentationtest
