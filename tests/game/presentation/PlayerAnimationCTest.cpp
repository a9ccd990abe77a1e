/*
 * Checks how the character's input and footing choose its animation, on an Animator through bool
 * parameters and on a ClipPlayer through clip names. The simple tests put the model component on
 * the player itself, with a bare graph or generated clips; the figure tests put it on a child and
 * use named animation data. Each test loads a scene, which settles for ten frames with the
 * character standing, then steps frames with a chosen axis value and sprint flag. State left by
 * that settling is already there when a test begins.
 */
#include "OnFootFixture.h"
#include "game/presentation/PlayerAnimationC.h"
#include "game/presentation/PlayerInputControllerC.h"
#include "game/presentation/PlayerMove.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/runtime/ComponentRegistry.h"

namespace presentationtest {
namespace {

// Each clip moves the child "Probe" along x from 0 to 1 in a second, so how far it got tells
// whether the clip played on or started over.
Json probeClip(const char* name) {
    return {{"name", name},
            {"loop", true},
            {"curves", Json::array({{{"path", "Probe"},
                                     {"property", "position"},
                                     {"keys", Json::array({{0, {0, 0, 0}}, {1, {1, 0, 0}}})}}})}};
}

// The single state has no transitions, so nothing in the graph reacts to the four bools and a test
// sees just what the component wrote into them.
Json animatorGraph() {
    Json parameters = Json::array();
    for (const char* p : {"walk", "run", "idle", "tray"})
        parameters.push_back({{"name", p}, {"type", "bool"}});
    return {{"parameters", parameters}, {"states", Json::array({{{"name", "Idle"}}})}};
}

class CharacterAnimation : public OnFootTest {
protected:
    // Puts the model component ahead of PlayerAnimationC on the player and adds the Probe child
    // that the generated clips move by path.
    void loadWith(Json model, Json choice) {
        OnFootTest::load(Json::array(),
                         Json::array({model, {{"type", "PlayerAnimationC"}, {"fields", choice}}}),
                         Json::array({{{"name", "Probe"}}}));
    }
    void loadAnimator(bool race = false) {
        // The start speed of 0.75 differs from the 1, 1.5 and 1.8 that the table expects of moving
        // cases, so a speed nobody changed can be told apart.
        loadWith({{"type", "Animator"}, {"fields", {{"graph", animatorGraph()}}}},
                 {{"b_Animator", true}, {"race", race}, {"runMaxAnimationSpeed", 0.75}});
    }
    void loadClipPlayer() {
        Json clips = Json::array();
        for (const char* c : {"idle", "walk", "run", "die"}) clips.push_back(probeClip(c));
        // The model here is a ClipPlayer and b_Animator stays at its default; the four fields name
        // which clip serves each purpose.
        loadWith({{"type", "ClipPlayer"}, {"fields", {{"clips", clips}}}},
                 {{"idle", "idle"},
                  {"walk", "walk"},
                  {"run", "run"},
                  {"die", "die"},
                  {"runMaxAnimationSpeed", 0.5}});
    }
    platform::Animator& animator() { return *player->getComponent<platform::Animator>(); }
    platform::ClipPlayer& clips() { return *player->getComponent<platform::ClipPlayer>(); }
    // One frame with "Vertical" at v, sprinting or not.
    void step(float v, bool sprint) {
        script.axis("Vertical", v);
        // Writing the flag directly skips the Sprint button and its conditions, so a case can
        // combine any axis value with sprinting. It must be set before the frame that is to see
        // it.
        player->getComponent<game::PlayerInputControllerC>()->sprint = sprint;
        frames(1);
    }
    // From 30 units up, the one frame stepped afterwards can't bring the character back to the
    // ground.
    void airborne() { player->transform().localPosition = {0, 30, 0}; }
};

TEST_F(CharacterAnimation, TheAnimatorsParametersFollowTheTable) {
    // Still cases expect 0.75 because standing leaves the speed as it was at the start. The value
    // 0.9 belongs to neither the slow nor the full forward range, so it ends up as standing still.
    const struct {
        const char* what;
        float v;
        bool sprint, race;
        bool run, walk, idle;
        float speed;
    } cases[] = {
        {"slow forward walks", 0.5f, false, false, false, true, false, 1},
        {"slow forward in a race shows no walk", 0.5f, false, true, false, false, false, 1},
        {"sprinting in a race runs", 1, true, true, true, false, false, 1.8f},
        {"sprinting otherwise walks faster", 1, true, false, false, true, false, 1.5f},
        {"full forward without a sprint walks", 1, false, false, false, true, false, 1},
        {"backwards walks", -0.5f, false, false, false, true, false, 1},
        {"standing still is idle, speed unchanged", 0, false, false, false, false, true, 0.75f},
        {"exactly 0.9 counts as still", 0.9f, false, false, false, false, true, 0.75f},
    };
    for (const auto& c : cases) {
        loadAnimator(c.race);
        EXPECT_FLOAT_EQ(animator().speed, 0.75f) << "runMaxAnimationSpeed when it starts";
        animator().SetBool("idle", false);  // standing while it settled set it, for good
        step(c.v, c.sprint);
        EXPECT_EQ(animator().GetBool("run"), c.run) << c.what;
        EXPECT_EQ(animator().GetBool("walk"), c.walk) << c.what;
        EXPECT_EQ(animator().GetBool("idle"), c.idle) << c.what;
        EXPECT_FLOAT_EQ(animator().speed, c.speed) << c.what;
    }
}

TEST_F(CharacterAnimation, InTheAirTheAnimatorShowsNeitherWalkNorRun) {
    loadAnimator(true);
    step(1, true);
    // The parameter has to be true first, or its default of false would satisfy the checks after
    // the lift.
    ASSERT_TRUE(animator().GetBool("run"));
    airborne();
    step(1, true);
    EXPECT_FALSE(animator().GetBool("run"));
    EXPECT_FALSE(animator().GetBool("walk"));
}

TEST_F(CharacterAnimation, AStillGameChangesNoAnimationState) {
    loadAnimator();
    animator().SetBool("idle", false);
    step(0.5f, false);
    // With time stopped, the next two steps ask for standing and then sprinting. Neither may leave
    // a trace: walk stays set, idle stays clear, and moveVertical keeps the 0.5 read in the last
    // running frame.
    rt.time().setTimeScale(0);
    step(0, false);
    step(1, true);
    EXPECT_TRUE(animator().GetBool("walk"));
    EXPECT_FALSE(animator().GetBool("idle"));
    EXPECT_FLOAT_EQ(player->getComponent<game::PlayerAnimationC>()->moveVertical, 0.5f);
}

TEST_F(CharacterAnimation, TheClipPlayerCrossFadesToTheChosenClip) {
    const struct {
        const char* what;
        float v;
        bool sprint, air;
        const char* clip;
    } cases[] = {
        {"slow forward", 0.5f, false, false, "walk"},
        {"full forward", 1, false, false, "walk"},
        {"sprinting", 1, true, false, "run"},
        {"still", 0, false, false, "idle"},
        {"backwards shows idle", -0.5f, false, false, "idle"},
        {"in the air", 0.5f, false, true, "run"},
    };
    for (const auto& c : cases) {
        loadClipPlayer();
        EXPECT_FLOAT_EQ(clips().clipSpeed("run"), 0.5f) << "runMaxAnimationSpeed when it starts";
        // The lift comes before the step, so the frame that picks the clip already finds the
        // character off the ground.
        if (c.air) airborne();
        step(c.v, c.sprint);
        EXPECT_TRUE(clips().IsPlaying(c.clip)) << c.what;
    }
}

TEST_F(CharacterAnimation, AClipChosenFrameAfterFramePlaysOn) {
    loadClipPlayer();
    // Thirty frames are half a second, enough to carry the probe to about 0.5. Restarting the clip
    // in each frame would hold it near 0, and the bound of 0.3 leaves room for the fade.
    for (int i = 0; i < 30; ++i) step(0.5f, false);
    EXPECT_TRUE(clips().IsPlaying("walk"));
    EXPECT_GT(player->find("Probe")->transform().localPosition.x, 0.3f)
        << "the frame's reset to run must not start the walk over";
}

TEST_F(CharacterAnimation, AnimPlayPlaysDieAndWaitSetsTray) {
    loadClipPlayer();
    // No frame runs between the call and the check, so the clip has to start within AnimPlay
    // itself.
    player->getComponent<game::PlayerAnimationC>()->AnimPlay();
    EXPECT_TRUE(clips().IsPlaying("die"));

    loadAnimator();
    // The second load built a new scene, so the component is looked up afresh; anything fetched
    // before it belongs to the old objects.
    auto& move = *player->getComponent<game::PlayerMove>();
    // The operation is reached by component and operation name with an empty argument. It is
    // called on PlayerMove, yet its effect is read from the Animator's tray parameter straight
    // afterwards.
    platform::ComponentRegistry::instance()
        .find("PlayerMove")
        ->op("wait")
        ->call(move, platform::OpArg{});
    EXPECT_TRUE(animator().GetBool("tray"));
}

// The figure as scenes use it: generated joints, turned by the clips and the controller in
// data/animations.
class FigureMaterial : public CharacterAnimation {
protected:
    // The directory is set before a test loads its scene, because the figure tests refer to their
    // controller and clips by name instead of writing them inline.
    FigureMaterial() { rt.scenes().setSceneDirectory(std::string(DUNECREST_DATA_DIR) + "/scenes"); }
    // The model component sits on the Figure child, not on the player, so mainModel has to point
    // there by id. The choice is taken by value, which lets this add the field without touching
    // the caller's object.
    void loadFigure(Json model, Json choice) {
        choice["mainModel"] = "#figure";
        OnFootTest::load(
            Json::array(), Json::array({{{"type", "PlayerAnimationC"}, {"fields", choice}}}),
            Json::array({{{"id", "figure"},
                          {"name", "Figure"},
                          {"components", Json::array({model})},
                          {"children", Json::array({{{"generate", "WalkingFigure"}}})}}}));
    }
    glm::quat leg() const { return player->find("Figure/Hips/LegL")->transform().localRotation; }
    void run(float v, bool sprint, int n) {
        for (int i = 0; i < n; ++i) step(v, sprint);
    }
};

TEST_F(FigureMaterial, TheControllerGoesThroughIdleWalkAndRunAndTheLegsSwing) {
    loadFigure({{"type", "Animator"}, {"fields", {{"controller", "figure"}}}},
               {{"b_Animator", true}, {"race", true}});
    auto& a = *player->find("Figure")->getComponent<platform::Animator>();
    EXPECT_EQ(a.currentState(), "Idle");
    // The rows run in one scene, each starting from the state the last one left. In a race, 0.5
    // sets neither walk nor run and so falls back to Idle, while going backwards still walks.
    const struct {
        float v;
        bool sprint;
        const char* state;
    } legs[] = {{1, false, "Walk"},
                {1, true, "Run"},
                {0.5f, false, "Idle"},
                {-0.5f, false, "Walk"},
                {0, false, "Idle"}};
    for (const auto& c : legs) {
        run(c.v, c.sprint, 30);
        EXPECT_EQ(a.currentState(), c.state) << "v " << c.v << (c.sprint ? " sprinting" : "");
        // Half a second has passed for the transition; ten more frames must then change the leg's
        // rotation. Idle is exempt because its legs may stay still.
        const glm::quat before = leg();
        run(c.v, c.sprint, 10);
        if (std::string(c.state) != "Idle")
            EXPECT_NE(leg(), before) << c.state << " swings the legs";
    }
    EXPECT_EQ(rt.scenes().activeSceneName(), "OnFoot");
}

TEST_F(FigureMaterial, TheClipsPlayOnAClipPlayerByTheirNames) {
    // Clips are given as names here, where the probe tests pass whole clip objects. Four of the
    // five are assigned to a purpose below; figure_jump is just loaded.
    Json clips =
        Json::array({"figure_idle", "figure_walk", "figure_run", "figure_jump", "figure_die"});
    loadFigure({{"type", "ClipPlayer"}, {"fields", {{"clips", clips}}}}, {{"idle", "figure_idle"},
                                                                          {"walk", "figure_walk"},
                                                                          {"run", "figure_run"},
                                                                          {"die", "figure_die"}});
    auto& c = *player->find("Figure")->getComponent<platform::ClipPlayer>();
    run(0.5f, false, 20);
    EXPECT_TRUE(c.IsPlaying("figure_walk"));
    const glm::quat before = leg();
    run(0.5f, false, 10);
    EXPECT_NE(leg(), before);
    run(1, true, 20);
    EXPECT_TRUE(c.IsPlaying("figure_run"));
    player->getComponent<game::PlayerAnimationC>()->AnimPlay();
    EXPECT_TRUE(c.IsPlaying("figure_die"));
}

}  // namespace
}  // namespace presentationtest
