// The cut scenes' pieces: the eye blink, the two scripted camera moves and their hand-over to
// the orbit camera, the falling and the drifting movers.
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "CutSceneFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace presentationtest {
namespace {

using CutScenesTest = CutSceneFixture;

// ---- the eye blink ----

class EyeCutTest : public CutScenesTest {
protected:
    // Builds the cut with its two lids and its line as children. The given fields replace the
    // defaults key by key: passing Fill_Images with one path swaps out the whole pair and leaves
    // TextTime and the rest as they are.
    void loadCut(Json fields, bool withSource = true) {
        Json cut = {{"Fill_Images", {"Cut/Top", "Cut/Bottom"}},
                    {"SceneText", "Cut/Line"},
                    {"TextTime", 2},
                    {"Statement", "Where am I?"}};
        cut.update(fields);
        Json components = Json::array({{{"type", "EyeCutScene"}, {"fields", cut}}});
        if (withSource)
            components.push_back({{"type", "AudioSource"},
                                  {"enabled", false},
                                  {"fields", {{"clip", "sounds/wind"}}}});
        // Lids start fully open, at a fillAmount of 0; 1 means shut.
        auto lid = [](const char* name) {
            return Json{{"name", name},
                        {"components", {{{"type", "Image"}, {"fields", {{"fillAmount", 0}}}}}}};
        };
        load({{{"name", "Cut"},
               {"components", components},
               {"children",
                {lid("Top"),
                 lid("Bottom"),
                 {{"name", "Line"}, {"components", {{{"type", "Text"}}}}}}}}});
        // Points into the loaded scene, so it is set afresh by each loadCut and is null before the
        // first.
        cut_ = &get<game::EyeCutScene>("Cut");
    }
    float top() { return get<platform::ui::Image>("Cut/Top").fillAmount; }
    float bottom() { return get<platform::ui::Image>("Cut/Bottom").fillAmount; }
    bool lineShown() { return rt.find("Cut/Line")->activeInHierarchy(); }
    bool cutShown() { return rt.find("Cut")->activeInHierarchy(); }
    platform::audio::AudioSource* source() {
        return rt.find("Cut")->getComponent<platform::audio::AudioSource>();
    }
    game::EyeCutScene* cut_ = nullptr;
};

// Walks one cut through its stages: shutting in 27 steps, a second of dark, the line for TextTime,
// another second of dark, then opening in 27 steps. With TextTime at 2 that is about 1.7 + 1 + 2 +
// 1 + 1.7 = 7.4 s.
TEST_F(EyeCutTest, ClosesShowsTheLineOpensAndGoesInAboutFiveSecondsAndTextTime) {
    loadCut(Json::object());
    seconds(1);
    EXPECT_EQ(top(), 0.0f) << "nothing happens until myCut";
    EXPECT_TRUE(lineShown());

    cut_->myCut();
    EXPECT_FALSE(lineShown());
    // 16 steps of 0.0375 make 0.6. The 27th step would reach 1.0125, and the fill stops at 1.
    seconds(1);
    EXPECT_NEAR(top(), 0.6f, 1e-4f);
    EXPECT_EQ(top(), bottom());
    seconds(0.75f);  // closed after 27 steps of 0.0375
    EXPECT_EQ(top(), 1.0f);
    EXPECT_FALSE(cut_->fillUp);
    EXPECT_FALSE(lineShown()) << "one second of dark before the line";

    seconds(1);
    EXPECT_TRUE(lineShown());
    EXPECT_EQ(get<platform::ui::Text>("Cut/Line").text, "Where am I?");
    seconds(2);
    EXPECT_FALSE(lineShown()) << "the line stays TextTime";
    EXPECT_FALSE(cut_->FillDown);
    seconds(1);
    EXPECT_TRUE(cut_->FillDown);
    // 26 steps take off 0.975, too little to open a full lid, so the cut is still there. The two
    // frames that follow cover the 27th step.
    seconds(1.625f);
    EXPECT_TRUE(cutShown());
    seconds(0.125f);
    EXPECT_EQ(top(), 0.0f);
    EXPECT_FALSE(cutShown()) << "open again, the cut's object goes";
    EXPECT_FALSE(cut_->FillDown);
}

// A scene that presets fillUp with the lids shut wakes the player: dark, the line, then open.
TEST_F(EyeCutTest, APresetFillUpWithClosedLidsStartsOnTheLine) {
    // No myCut here: the preset flag alone has to start the sequence. The lids are shut right
    // after the load, before the first frame runs, so the cut never sees them open.
    loadCut({{"fillUp", true}});
    get<platform::ui::Image>("Cut/Top").setFillAmount(1);
    get<platform::ui::Image>("Cut/Bottom").setFillAmount(1);
    // 17 frames: one for the cut to find the lids shut and 16 for the second of dark.
    seconds(1.0625f);
    EXPECT_TRUE(lineShown());
    // The line's 2 s and the dark second after it, which bring the cut to the point of opening.
    seconds(3);
    EXPECT_TRUE(cut_->FillDown);
}

// One run of the audio test: name becomes the test's suffix, audioS is the value given to the cut.
struct AudioCase {
    const char* name;
    bool audioS;
};

class EyeCutAudioTest : public EyeCutTest, public ::testing::WithParamInterface<AudioCase> {};

// Samples the source at three moments: after 1 s the lids are at 0.6 and still closing, after 3 s
// they are shut, and after 11 s the cut of about 7.4 s is long over. The source starts disabled in
// the scene, so finding it enabled means the cut did it.
TEST_P(EyeCutAudioTest, TheSourcePlaysWhileClosedOnlyWithAudioS) {
    loadCut({{"audioS", GetParam().audioS}});
    cut_->myCut();
    seconds(1);
    EXPECT_FALSE(source()->enabled());
    seconds(2);
    EXPECT_EQ(source()->enabled(), GetParam().audioS) << "on from the moment the lids meet";
    seconds(8);
    EXPECT_FALSE(cutShown());
    EXPECT_FALSE(source()->enabled());
    EXPECT_FALSE(cut_->audioS) << "cleared once the sound is off";
}

INSTANTIATE_TEST_SUITE_P(Cases, EyeCutAudioTest,
                         ::testing::Values(AudioCase{"WithAudioS", true},
                                           AudioCase{"WithoutAudioS", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A source switched on by the scene is left so by a cut without audioS.
TEST_F(EyeCutTest, WithoutAudioSTheSourceIsNeverTouched) {
    // loadCut leaves audioS out and the source disabled. Enabling it by hand makes a cut that
    // wrongly switched it off visible at the end.
    loadCut(Json::object());
    source()->setEnabled(true);
    cut_->myCut();
    seconds(12);
    EXPECT_FALSE(cutShown());
    EXPECT_TRUE(source()->enabled());
}

// A wrong lid count must neither close the one lid nor remove the cut's object. Over 128 frames
// the message may appear just once, so a report made anew each frame would fail here.
TEST_F(EyeCutTest, WithOneLidItSaysSoOnceAndStaysPut) {
    loadCut({{"Fill_Images", {"Cut/Top"}}});
    cut_->myCut();
    seconds(8);
    EXPECT_EQ(top(), 0.0f);
    EXPECT_TRUE(cutShown());
    EXPECT_EQ(log.countContaining("Fill_Images needs two images"), 1u);
}

// ---- the camera moves ----

struct MoveCase {
    const char* name;
    const char* type;
    // Used as a divisor, so the side counts as well as the distance: for Left, x = -5 gives -5 /
    // -5 = 1 and passes, while a turn the wrong way gives 5 / -5 = -1 and fails.
    float outwardX;         // about where the camera's x ends outward: the sense of turn
    bool chatAfterRelease;  // a Right keeps chat, a Left clears it
};

// The camera 5 units behind a target at the origin, looking at it; a 90 degree turn outward.
// Its orbit camera follows nobody, so it places nothing: where the camera goes is the mover's.
class CameraMoveTest : public CutScenesTest, public ::testing::WithParamInterface<MoveCase> {
protected:
    // Sets up a move of half a second each way: 180 degrees a second gives the quarter turn, and a
    // target speed of 2 carries the target about 1 unit. The mover starts disabled, so that
    // CameraMove is what sets it going.
    void loadMove(Json fields) {
        Json move = {{"Target", "Target"},
                     {"Cam_Rotate_Speed", 180},
                     {"Target_fwd_speed", 2},
                     {"Cam_fwd_speed", 0}};
        move.update(fields);
        load({{{"name", "Target"}},
              {{"name", "Camera"},
               {"position", {0, 0, -5}},
               {"components",
                {{{"type", "RPGCamera"}},
                 {{"type", GetParam().type}, {"enabled", false}, {"fields", move}}}}}});
        camera = rt.find("Camera");
        target = rt.find("Target");
        // Components are fetched by their place in the scene's list, the orbit camera at 0 and the
        // mover at 1, so reordering that list breaks both lookups. The cast to the shared base
        // lets one test body drive Left and Right alike.
        mover = dynamic_cast<game::ScriptedCameraMove*>(&camera->component(1));
        orbit = &camera->component(0);
    }
    glm::vec3 cameraAt() const { return camera->transform().position(); }

    platform::SceneObject* camera = nullptr;
    platform::SceneObject* target = nullptr;
    game::ScriptedCameraMove* mover = nullptr;
    platform::Component* orbit = nullptr;
};

// Follows a move without chat: 8 frames out, a hold that ends by itself after about 1.5 s, and 8
// frames back. The orbit camera stays off throughout and comes on when the mover switches itself
// off, so the two never steer the camera together.
TEST_P(CameraMoveTest, OutHoldBackThenTheOrbitCameraTakesOver) {
    loadMove(Json::object());
    mover->CameraMove();
    EXPECT_TRUE(mover->enabled());
    EXPECT_FALSE(orbit->enabled()) << "the orbit camera is off while a move runs";
    seconds(0.5f);
    EXPECT_TRUE(mover->hold);
    EXPECT_GT(cameraAt().x / GetParam().outwardX, 0.9f) << "a quarter turn the right way round";
    EXPECT_GT(target->transform().position().z, 0.8f) << "the target moves forward too";
    // Compared exactly below, not within a tolerance: holding means no drift at all.
    const glm::vec3 held = cameraAt();
    seconds(1.5f);
    EXPECT_EQ(cameraAt(), held) << "no motion while holding";
    EXPECT_FALSE(orbit->enabled());
    seconds(0.5f);
    EXPECT_FALSE(mover->enabled());
    EXPECT_TRUE(orbit->enabled());
    EXPECT_FALSE(mover->Once);
    EXPECT_FALSE(mover->stop);
    // The way back is stepped too and need not retrace the way out exactly, hence the wide 0.6 on
    // a camera that stands 5 units off.
    EXPECT_NEAR(glm::distance(cameraAt(), glm::vec3(0, 0, -5)), 0.0f, 0.6f)
        << "back close to where it started";
    EXPECT_NEAR(target->transform().position().z, 0.0f, 0.2f);
    seconds(1);
    EXPECT_TRUE(orbit->enabled()) << "the copy one frame behind ends the same way";
    EXPECT_FALSE(mover->enabled());
}

TEST_P(CameraMoveTest, WithChatItHoldsUntilFunStopChatThenReturnsInHalfASecond) {
    loadMove({{"chat", true}});
    mover->CameraMove();
    // Far past the 1.5 s or so after which a hold without chat ends.
    seconds(10);
    EXPECT_TRUE(mover->hold) << "holds indefinitely";
    EXPECT_TRUE(mover->enabled());
    EXPECT_FALSE(orbit->enabled());

    mover->FunStopChat();
    EXPECT_FALSE(mover->hold);
    // 7 frames, one short of the half second the return takes; the eighth, just below, ends it.
    seconds(0.4375f);
    EXPECT_TRUE(mover->enabled());
    seconds(0.0625f);
    EXPECT_FALSE(mover->enabled());
    EXPECT_TRUE(orbit->enabled());
    EXPECT_NEAR(glm::distance(cameraAt(), glm::vec3(0, 0, -5)), 0.0f, 0.6f);
    EXPECT_EQ(mover->chat, GetParam().chatAfterRelease);

    // Enabled again, it runs by itself and holds again only if chat is still set.
    mover->setEnabled(true);
    // A run without chat lasts about 0.5 + 1.5 + 0.5 = 2.5 s. After 3 s a Left, whose chat was
    // cleared, has finished and is off, while a Right is still on and holding.
    seconds(3);
    EXPECT_EQ(mover->enabled(), GetParam().chatAfterRelease);
}

INSTANTIATE_TEST_SUITE_P(Sides, CameraMoveTest,
                         ::testing::Values(MoveCase{"Left", "CameraMoveLeft", -5.0f, false},
                                           MoveCase{"Right", "CameraMoveRight", 5.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The mover is enabled in the scene, so it runs unasked for 48 frames. Each missing piece has its
// own message, and one must not hide the other or repeat.
TEST_F(CutScenesTest, AMoverWithoutTargetOrOrbitCameraSaysSoOnceEach) {
    load({{{"name", "Camera"}, {"components", {{{"type", "CameraMoveLeft"}}}}}});
    seconds(3);
    EXPECT_EQ(log.countContaining("no Target"), 1u);
    EXPECT_EQ(log.countContaining("no RPGCamera beside it"), 1u);
}

// ---- the movers ----

TEST_F(CutScenesTest, TheDropLandsAndItsFallSpeedKeepsGrowingByOneGravityAFrame) {
    // The ground is 1 high and centred at -0.5, so its top lies at y = 0. A controller 0.8 high
    // then rests with its centre a little above 0.4.
    load({{{"name", "Ground"},
           {"position", {0, -0.5, 0}},
           {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {20, 1, 20}}}}}}}},
          {{"name", "Crate"},
           {"position", {0, 3, 0}},
           {"components",
            {{{"type", "CharacterController"}, {"fields", {{"radius", 0.3}, {"height", 0.8}}}},
             {{"type", "MoveMouse"}}}}}});
    rt.runFrames(60, kStep);
    const float rest = rt.find("Crate")->transform().position().y;
    EXPECT_NEAR(rest, 0.42f, 0.05f) << "stands on the ground";
    auto& drop = get<game::MoveMouse>("Crate");
    // Gravity is added whole each frame, not scaled by the step, and landing does not reset it: 60
    // frames give 60 times gravity. A change to either would alter how the crate falls.
    EXPECT_NEAR(drop.moveVector.y, 60 * physics.gravity().y, 1e-2f);
    rt.runFrames(10, kStep);
    EXPECT_NEAR(drop.moveVector.y, 70 * physics.gravity().y, 1e-2f);
    // The downward speed goes on growing while the crate rests, yet it must not push the crate
    // into the ground.
    EXPECT_NEAR(rt.find("Crate")->transform().position().y, rest, 1e-3f);
}

// Opposite speeds cancel out: forward 3 - 1 = 2 and up 1 - 0.25 = 0.75, with 0.5 to the right.
// Over 2 s that makes 4, 1.5 and 1 units along the object's own axes.
TEST_F(CutScenesTest, TheDrifterMovesAlongItsOwnAxesByTheNetSpeeds) {
    load({{{"name", "Cloud"},
           {"rotation", {0, 90, 0}},
           {"components",
            {{{"type", "TargetMove"},
              {"fields",
               {{"forwardSpeed", 3},
                {"backSpeed", 1},
                {"rightSpeed", 0.5},
                {"upSpeed", 1},
                {"downSpeed", 0.25}}}}}}}});
    seconds(2);
    // Turned a quarter clockwise: its forward is world +x, its right world -z.
    const glm::vec3 p = rt.find("Cloud")->transform().position();
    // Unrotated, the 4 units would show up in z; finding them in x proves the motion follows the
    // object's rotation.
    EXPECT_NEAR(p.x, 4.0f, 1e-4f);
    EXPECT_NEAR(p.y, 1.5f, 1e-4f);
    EXPECT_NEAR(p.z, -1.0f, 1e-4f);
}

}  // namespace
}  // namespace presentationtest
