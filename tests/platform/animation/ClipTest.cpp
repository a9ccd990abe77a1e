/*
 * Plays clips through ClipPlayer on small scenes and checks the poses, events and fades that come
 * out. Most scenes have a "Rig" that carries the player and a child "Arm" that its curves move;
 * the first clip in the list starts by itself when the scene loads. Time moves in steps of 1/16 s,
 * which makes the expected positions exact. Events are observed through the fixture's Cue and Echo
 * components, which record the calls made on them.
 */
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "AnimationFixture.h"
#include "platform/animation/AnimationClip.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using namespace platform;
using namespace animtest;

namespace {

// A ClipPlayer component as a scene file writes it. The keys of "extra" are laid over the fields,
// so one named "clips" would replace the list.
Json player(Json clips, Json extra = Json::object()) {
    Json fields = {{"clips", std::move(clips)}};
    fields.update(extra);
    return {{"type", "ClipPlayer"}, {"fields", fields}};
}

// A one-second clip that moves child "Arm" from 0 to 4 on x and back over two seconds when looped.
Json swing(bool loop) {
    // x is 4 times the clip's time in seconds. When it loops, the time wraps to the start: 1.25 s
    // reads as 0.25 s, so x is 1.
    return {{"name", "swing"},
            {"loop", loop},
            {"curves", Json::array({curve("Arm", "position",
                                          Json::array({Json::array({0, {0, 0, 0}}),
                                                       Json::array({1, {4, 0, 0}})}))})}};
}

class Clips : public AnimationTest {};

TEST_F(Clips, PositionsInterpolateLinearlyAndAOnceClipHoldsItsLastPose) {
    load(Json::array({node("Rig", Json::array({player(Json::array({swing(false)}))}),
                           Json::array({node("Arm", Json::array())}))}));
    auto& arm = find("Rig/Arm").transform();
    auto& clips = get<ClipPlayer>("Rig");
    EXPECT_TRUE(clips.IsPlaying("swing")) << "plays the first clip by itself";
    step(4);
    EXPECT_FLOAT_EQ(arm.localPosition.x, 1.0f);
    // 16 steps in all bring the clip exactly to its end. It stops counting as playing in that same
    // step, and the steps after it leave the arm at 4.
    step(12);
    EXPECT_FLOAT_EQ(arm.localPosition.x, 4.0f);
    EXPECT_FALSE(clips.IsPlaying("swing"));
    step(8);
    EXPECT_FLOAT_EQ(arm.localPosition.x, 4.0f);
}

TEST_F(Clips, ALoopingClipWrapsAndFiresItsEventsEveryPass) {
    Json clip = swing(true);
    // "Cue.Note" calls one operation on one type of component, with "arg" as its argument. Cue has
    // to sit on the object that carries the player.
    clip["events"] = Json::array({{{"time", 0}, {"call", "Cue.Note"}, {"arg", "start"}},
                                  {{"time", 0.5}, {"call", "Cue.Note"}, {"arg", "half"}}});
    load(Json::array({node("Rig", Json::array({player(Json::array({clip})), {{"type", "Cue"}}}),
                           Json::array({node("Arm", Json::array())}))}));
    auto& cue = get<Cue>("Rig");
    step(1);
    EXPECT_EQ(cue.heard, (std::vector<std::string>{"start"}))
        << "an event at 0 fires on the first step";
    // 20 steps are 1.25 s. "half" fires at 0.5 s and the wrap at 1 s fires "start" again; the
    // second "half" would be due at 1.5 s.
    step(19);  // 1.25 s: one wrap
    EXPECT_EQ(cue.heard, (std::vector<std::string>{"start", "half", "start"}));
    EXPECT_FLOAT_EQ(find("Rig/Arm").transform().localPosition.x, 1.0f);
    EXPECT_TRUE(get<ClipPlayer>("Rig").IsPlaying("swing"));
}

TEST_F(Clips, ALongFrameFiresEveryEventItPassesInOrder) {
    Json clip = swing(false);
    // Listed out of order on purpose: they have to fire by time, not by their place in the list.
    clip["events"] = Json::array({{{"time", 0.75}, {"call", "Cue.Note"}, {"arg", "b"}},
                                  {{"time", 0.25}, {"call", "Cue.Note"}, {"arg", "a"}},
                                  {{"time", 1}, {"call", "Cue.Note"}, {"arg", "end"}}});
    load(Json::array({node("Rig", Json::array({player(Json::array({clip})), {{"type", "Cue"}}}),
                           Json::array({node("Arm", Json::array())}))}));
    // 20 times 1/16 s is 1.25 s, more than the clip's length, so the one step passes all three
    // events, the one at the very end included.
    get<ClipPlayer>("Rig").setClipSpeed("swing", 20.0f);
    step(1);  // 1.25 s of clip in one frame
    EXPECT_EQ(get<Cue>("Rig").heard, (std::vector<std::string>{"a", "b", "end"}));
}

TEST_F(Clips, AnEventByBareNameReachesEveryComponentThatHasItAndOneNobodyHasWarnsOnce) {
    // With no curves to take a length from, the clip states its own. 32 steps are 2 s, so it makes
    // four passes and each event comes due four times.
    Json clip = {{"name", "cues"},
                 {"loop", true},
                 {"length", 0.5},
                 {"events", Json::array({{{"time", 0.25}, {"call", "Ping"}},
                                         {{"time", 0.25}, {"call", "Nobody"}}})}};
    load(Json::array(
        {node("Rig",
              Json::array({player(Json::array({clip})), {{"type", "Cue"}}, {{"type", "Echo"}}}))}));
    LogCapture log;
    step(32);  // two seconds: four passes
    EXPECT_EQ(get<Cue>("Rig").heard.size(), 4u);
    EXPECT_EQ(get<Echo>("Rig").pings, 4);
    EXPECT_EQ(log.countContaining("\"Nobody\""), 1u);
}

TEST_F(Clips, SpritesAndActiveFlagsStepWhileAlphaFades) {
    // Panel has both a CanvasGroup and an Image, Badge only an Image. The same "alpha" property
    // goes to the group where there is one and to the image's colour otherwise.
    Json clip = {
        {"name", "flash"},
        {"curves",
         Json::array(
             {curve("Icon", "sprite",
                    Json::array({Json::array({0, "ui/a"}), Json::array({0.5, "ui/b"})})),
              curve("Icon", "active",
                    Json::array({Json::array({0, true}), Json::array({0.75, false})})),
              curve("Panel", "alpha", Json::array({Json::array({0, 0}), Json::array({1, 1})})),
              curve("Badge", "alpha", Json::array({Json::array({0, 1}), Json::array({1, 0})}))})}};
    load(Json::array({node(
        "Rig", Json::array({player(Json::array({clip}))}),
        Json::array({node("Icon", Json::array({{{"type", "Image"}}})),
                     node("Panel", Json::array({{{"type", "CanvasGroup"}}, {{"type", "Image"}}})),
                     node("Badge", Json::array({{{"type", "Image"}}}))}))}));
    auto& icon = find("Rig/Icon");
    EXPECT_EQ(icon.getComponent<ui::Image>()->sprite.name, "ui/a")
        << "the first pose is set at once";
    EXPECT_FLOAT_EQ(get<ui::CanvasGroup>("Rig/Panel").alpha, 0.0f);
    // Just short of the sprite key at 0.5 s. Names cannot be blended, so the earlier key holds
    // until the next one is reached.
    step(7);  // 0.4375 s
    EXPECT_EQ(icon.getComponent<ui::Image>()->sprite.name, "ui/a");
    step(1);
    EXPECT_EQ(icon.getComponent<ui::Image>()->sprite.name, "ui/b");
    EXPECT_FLOAT_EQ(get<ui::CanvasGroup>("Rig/Panel").alpha, 0.5f);
    EXPECT_FLOAT_EQ(get<ui::Image>("Rig/Panel").color.a, 1.0f) << "the group fades, not the image";
    EXPECT_FLOAT_EQ(get<ui::Image>("Rig/Badge").color.a, 0.5f);
    EXPECT_TRUE(icon.activeSelf());
    // 12 steps are 0.75 s, exactly the time of the key that turns the icon off.
    step(4);
    EXPECT_FALSE(icon.activeSelf());
}

TEST_F(Clips, RotationsTurnThroughEulerKeysPastHalfACircle) {
    // Keys are Euler angles in degrees, blended as angles: half of 270 is 135. Blending rotations
    // the short way would take 270 as -90 and stand at -45, which flips the sign of both x and z
    // below.
    Json clip = {{"name", "spin"},
                 {"curves", Json::array({curve("", "rotation",
                                               Json::array({Json::array({0, {0, 0, 0}}),
                                                            Json::array({1, {0, 270, 0}})}))})}};
    load(Json::array({node("Wheel", Json::array({player(Json::array({clip}))}))}));
    step(8);
    glm::vec3 forward = find("Wheel").transform().forward();
    EXPECT_NEAR(forward.x, 0.70710678f, 1e-5f) << "135 degrees about y, not -45 the short way";
    EXPECT_NEAR(forward.z, -0.70710678f, 1e-5f);
}

TEST_F(Clips, ScaledClipsStandStillAtTimeScaleZeroAndUnscaledOnesRun) {
    auto rig = [](const std::string& name, bool unscaled) {
        return node(
            name, Json::array({player(Json::array({swing(false)}), {{"unscaledTime", unscaled}})}),
            Json::array({node("Arm", Json::array())}));
    };
    // Both rigs play the same clip for 8 steps or 0.5 s, so the one that ignores the time scale
    // reaches x = 2 while the other keeps its first pose.
    load(Json::array({rig("Scaled", false), rig("Unscaled", true)}));
    rt.time().setTimeScale(0);
    step(8);
    EXPECT_FLOAT_EQ(find("Scaled/Arm").transform().localPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(find("Unscaled/Arm").transform().localPosition.x, 2.0f);
}

TEST_F(Clips, CrossFadeBlendsFromTheClipPlayingOnAtItsSpeed) {
    // A single key is a constant pose, here x = 8, which makes the share of each clip in a blend
    // easy to read.
    Json rest = {
        {"name", "rest"},
        {"curves",
         Json::array({curve("Arm", "position", Json::array({Json::array({0, {8, 0, 0}})}))})}};
    load(Json::array({node("Rig", Json::array({player(Json::array({swing(false), rest}))}),
                           Json::array({node("Arm", Json::array())}))}));
    auto& clips = get<ClipPlayer>("Rig");
    auto& arm = find("Rig/Arm").transform();
    clips.setClipSpeed("swing", 2.0f);
    EXPECT_FLOAT_EQ(clips.clipSpeed("swing"), 2.0f);
    step(4);  // 0.25 s at double speed: half way
    EXPECT_FLOAT_EQ(arm.localPosition.x, 2.0f);
    // From this call on only the target counts as playing, though the swing still moves under the
    // fade.
    clips.CrossFade("rest", 0.5f);
    EXPECT_TRUE(clips.IsPlaying("rest"));
    EXPECT_FALSE(clips.IsPlaying("swing"));
    // 0.25 s is half of the fade. Meanwhile the swing, at double speed, goes from 0.5 s to its end
    // at x = 4, so x = (4 + 8) / 2 = 6.
    step(4);
    EXPECT_FLOAT_EQ(arm.localPosition.x, 6.0f)
        << "half way from the swing, on at double speed to its end at 4, to 8";
    step(4);
    EXPECT_FLOAT_EQ(arm.localPosition.x, 8.0f);
}

TEST_F(Clips, AFadeThatBreaksIntoAnotherOrLeavesAStoppedClipStartsFromThePoseHeld) {
    auto still = [](const char* name, float x) {
        return Json{
            {"name", name},
            {"curves",
             Json::array({curve("Arm", "position", Json::array({Json::array({0, {x, 0, 0}})}))})}};
    };
    load(Json::array(
        {node("Rig",
              Json::array({player(Json::array({swing(true), still("rest", 8), still("zero", 0)}))}),
              Json::array({node("Arm", Json::array())}))}));
    auto& clips = get<ClipPlayer>("Rig");
    auto& arm = find("Rig/Arm").transform();
    step(8);
    clips.CrossFade("rest", 0.5f);
    // The swing goes on from 0.5 s to 0.75 s, where x is 3, and half way to 8 is 5.5.
    step(4);
    EXPECT_FLOAT_EQ(arm.localPosition.x, 5.5f) << "half way from the swing, on at 3, to 8";
    // Breaks into the running fade. The new one starts from the blended 5.5, not from either clip:
    // fading from "rest" alone would give 4 below.
    clips.CrossFade("zero", 0.5f);
    step(4);
    EXPECT_FLOAT_EQ(arm.localPosition.x, 2.75f) << "half way from the 5.5 it held to 0";
    // Play cuts over without a fade and starts the swing from its beginning, so 4 steps put the
    // arm at x = 1.
    clips.Play("swing");
    step(4);
    clips.Stop();
    // The stopped clip must not move in these steps. The arm stays at 1, and the fade to 8 is at
    // (1 + 8) / 2 = 4.5 half way.
    step(4);
    clips.CrossFade("rest", 0.5f);
    step(4);
    EXPECT_FLOAT_EQ(arm.localPosition.x, 4.5f) << "half way from where the stopped swing stood";
}

TEST_F(Clips, AskingEveryFrameForTheClipPlayingGoesOnAndAFinishedOneStartsAgain) {
    load(Json::array({node("Rig", Json::array({player(Json::array({swing(false)}))}),
                           Json::array({node("Arm", Json::array())}))}));
    auto& clips = get<ClipPlayer>("Rig");
    // Game code may ask for its clip on each frame. As it is playing already neither call restarts
    // it, so 8 steps reach 0.5 s and x = 2; a restart each time would keep x near the beginning.
    for (int i = 0; i < 8; ++i) {
        clips.CrossFade("swing");
        clips.Play("swing");
        step(1);
    }
    EXPECT_FLOAT_EQ(find("Rig/Arm").transform().localPosition.x, 2.0f);
    step(8);
    EXPECT_FALSE(clips.IsPlaying("swing"));
    // Once the clip has finished, Play does start it again, and sets its first pose within the
    // call.
    clips.Play("swing");
    EXPECT_FLOAT_EQ(find("Rig/Arm").transform().localPosition.x, 0.0f);
}

TEST_F(Clips, AMissingPathIsSkippedAndReportedOnceHoweverOftenTheClipStarts) {
    Json clip = swing(false);
    clip["curves"].push_back(curve("Leg", "scale", Json::array({Json::array({0, {2, 2, 2}})})));
    // Has to come before the load: the first clip starts then and already meets the missing "Leg".
    LogCapture log;
    load(Json::array({node("Rig", Json::array({player(Json::array({clip}))}),
                           Json::array({node("Arm", Json::array())}))}));
    // 20 steps run the one-second clip out, so each Play is a real restart. With the start at load
    // that is four starts and still one report.
    for (int i = 0; i < 3; ++i) {
        step(20);
        get<ClipPlayer>("Rig").Play("swing");
    }
    // The arm stood at 4 when the clip ended, so 0 shows that the restart set its pose in spite of
    // the other curve.
    EXPECT_FLOAT_EQ(find("Rig/Arm").transform().localPosition.x, 0.0f) << "the arm still moves";
    EXPECT_EQ(log.countContaining("no object \"Leg\""), 1u);
}

TEST_F(Clips, UnknownClipNamesAreIgnoredWithOneWarning) {
    load(Json::array({node("Rig", Json::array({player(Json::array({swing(false)}))}),
                           Json::array({node("Arm", Json::array())}))}));
    LogCapture log;
    auto& clips = get<ClipPlayer>("Rig");
    // Neither call may disturb the clip that is playing, and the two share one warning.
    clips.Play("nope");
    clips.CrossFade("nope");
    EXPECT_TRUE(clips.IsPlaying("swing"));
    EXPECT_EQ(log.countContaining("\"nope\""), 1u);
}

}  // namespace
