/*
 * Checks the Animator's state graph by setting parameters, stepping the runtime and reading back
 * the current state and the object's x. Nearly all tests share one graph, whose clips move the
 * object along x at a constant rate, so x tells how long a state has played. A step is 1/16 s, so
 * 4 steps are a quarter of a second and 16 are a whole clip. The last part feeds broken graphs
 * through the scene loader and expects each to be refused with a message that names the fault.
 */
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "../store/TempDir.h"
#include "AnimationFixture.h"

using namespace platform;
using namespace animtest;

namespace {

// Two keys on x, at time 0 and at "length", with y and z at 0. keys(0, 4) over one second is 4
// units a second.
Json keys(float from, float to, float length = 1) {
    return Json::array({Json::array({0, {from, 0, 0}}), Json::array({length, {to, 0, 0}})});
}

// A figure whose root moves on x: Idle holds 0, Walk loops 0..4, Jump plays once 0..10, Land
// goes back to Idle when its one pass is over.
Json figureGraph() {
    auto state = [](const std::string& name, Json clip) {
        return Json{{"name", name}, {"clip", std::move(clip)}};
    };
    Json walk = state(
        "Walk", {{"loop", true}, {"curves", Json::array({curve("", "position", keys(0, 4))})}});
    // The state's rate is multiplied by the value of "pace". Its default of 1 leaves Walk at
    // normal speed in the tests that do not set it.
    walk["speedParameter"] = "pace";
    // Jump leaves only when both its rules hold: the clip has played through once (exitTime 1) and
    // height is below 0.5. Height defaults to 1, so a test has to lower it to let the figure land.
    // Land has no clip and no conditions, and its exitTime of 0 lets it go at the next check.
    return {
        {"parameters", Json::array({{{"name", "walking"}, {"type", "bool"}},
                                    {{"name", "jump"}, {"type", "trigger"}},
                                    {{"name", "pace"}, {"type", "float"}, {"default", 1}},
                                    {{"name", "height"}, {"type", "float"}, {"default", 1}}})},
        {"states",
         Json::array(
             {state("Idle", {{"curves", Json::array({curve("", "position", keys(0, 0))})}}),
              walk,
              state("Jump", {{"curves", Json::array({curve("", "position", keys(0, 10))})}}),
              {{"name", "Land"}}})},
        {"default", "Idle"},
        {"transitions",
         Json::array({{{"from", "Idle"},
                       {"to", "Walk"},
                       {"conditions", Json::array({{{"parameter", "walking"}, {"is", true}}})}},
                      {{"from", "Walk"},
                       {"to", "Idle"},
                       {"duration", 0.5},
                       {"conditions", Json::array({{{"parameter", "walking"}, {"is", false}}})}},
                      {{"from", "*"},
                       {"to", "Jump"},
                       {"conditions", Json::array({{{"parameter", "jump"}}})}},
                      {{"from", "Jump"},
                       {"to", "Land"},
                       {"exitTime", 1},
                       {"conditions", Json::array({{{"parameter", "height"}, {"less", 0.5}}})}},
                      {{"from", "Land"}, {"to", "Idle"}, {"exitTime", 0}}})}};
}

class Animators : public AnimationTest {
protected:
    // Loads a scene with one object, "Figure", whose Animator has the shared graph and the given
    // extra fields. A "graph" among those fields is overwritten.
    Animator& figure(Json fields = Json::object()) {
        fields["graph"] = figureGraph();
        load(Json::array(
            {node("Figure", Json::array({{{"type", "Animator"}, {"fields", fields}}}))}));
        return get<Animator>("Figure");
    }
    // The graph's curves have an empty path, which means the object that carries the Animator, so
    // its own position is the one to read.
    float x() { return find("Figure").transform().localPosition.x; }
};

TEST_F(Animators, ABoolMovesBetweenStatesAndTheBlendBackFollowsTheWalkForItsDuration) {
    Animator& a = figure();
    EXPECT_EQ(a.currentState(), "Idle");
    a.SetBool("walking", true);
    EXPECT_TRUE(a.GetBool("walking"));
    // 4 steps are 0.25 s, and at 4 units a second that is x = 1. Were the switching step not
    // played as well, x would be 0.75.
    step(4);  // the step that switches walks too
    EXPECT_EQ(a.currentState(), "Walk");
    EXPECT_FALSE(a.isInTransition()) << "no duration: straight in";
    EXPECT_FLOAT_EQ(x(), 1.0f);
    step(4);
    a.SetBool("walking", false);
    // Walk stood at 0.5 s and plays on under the blend to 0.75 s, where x is 3. The blend is 0.25
    // s into its 0.5 s, so x = 0.5 * 3 + 0.5 * 0 = 1.5.
    step(4);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_TRUE(a.isInTransition());
    EXPECT_FLOAT_EQ(x(), 1.5f) << "half way from the walk, on at 3 by now, to Idle's 0";
    // Completes the 0.5 s of the blend, after which Walk has no share in the pose.
    step(4);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(Animators, AFloatParameterScalesTheStateAndAnAnimatorSpeedScalesAll) {
    Animator& a = figure({{"speed", 2.0}});
    a.SetBool("walking", true);
    a.SetFloat("pace", 0.5f);
    EXPECT_FLOAT_EQ(a.GetFloat("pace"), 0.5f);
    // The two speeds multiply to 1, so Walk reaches 0.25 s and x = 1, as it would with neither
    // set.
    step(4);  // 0.25 s at 2 x 0.5
    EXPECT_FLOAT_EQ(x(), 1.0f);
}

TEST_F(Animators, ATriggerIsUsedUpByTheTransitionItFires) {
    Animator& a = figure();
    a.SetBool("walking", true);
    step(2);
    a.SetTrigger("jump");
    // This step already plays 1/16 s of Jump, so with the 3 that follow the clip is at 0.25 s and
    // x = 0.25 * 10 = 2.5.
    step(1);
    EXPECT_EQ(a.currentState(), "Jump") << "from any state";
    step(3);
    EXPECT_FLOAT_EQ(x(), 2.5f);
    // Now 24 steps or 1.5 s into Jump, well past its exit time. Only the height, still 1, holds
    // the figure there.
    step(20);
    EXPECT_EQ(a.currentState(), "Jump") << "the trigger was used: no second jump, and height holds";
    a.SetFloat("height", 0.2f);
    step(1);
    EXPECT_EQ(a.currentState(), "Land");
    // Land's exit is open from the moment it is entered, yet it takes a step of its own. Without
    // the limit of one transition a frame, Jump to Land to Idle to Walk would run through in a
    // single step and Land would not be seen.
    step(1);
    EXPECT_EQ(a.currentState(), "Idle") << "Land leaves at once, one transition a frame";
    step(1);
    EXPECT_EQ(a.currentState(), "Walk") << "walking is still set";
}

TEST_F(Animators, ExitTimeHoldsATransitionUntilTheClipHasPlayedThatFar) {
    Animator& a = figure();
    // Meets the height condition from the start, so that the exit time alone holds the jump.
    a.SetFloat("height", 0.0f);
    a.SetTrigger("jump");
    step(1);
    // With the entering step this makes 16 steps, exactly the clip's 1 s. The state is still Jump,
    // as transitions are judged at the start of a step, before the clip moves on; the next step
    // sees the clip at its end and leaves.
    step(15);
    EXPECT_EQ(a.currentState(), "Jump");
    step(1);
    EXPECT_EQ(a.currentState(), "Land");
}

TEST_F(Animators, AResetTriggerIsNotFiredAndPlayJumpsStraightToAState) {
    Animator& a = figure();
    a.SetTrigger("jump");
    a.ResetTrigger("jump");
    step(3);
    EXPECT_EQ(a.currentState(), "Idle");
    // Play changes the state within the call, with no step in between and no transition in the
    // graph needed.
    a.Play("Jump");
    EXPECT_EQ(a.currentState(), "Jump");
    step(4);
    // 8 steps in all are 0.5 s, so x = 5. A restart here would leave x at 2.5.
    a.Play("Jump");  // already there: goes on
    step(4);
    EXPECT_FLOAT_EQ(x(), 5.0f);
}

TEST_F(Animators, ASpeedThatIsNotANumberOrBelowZeroStandsStill) {
    Animator& a = figure();
    a.SetBool("walking", true);
    step(4);
    // A NaN that reached the clip's time would spoil each pose after it, and a negative rate would
    // play backwards. Both count as a rate of 0, so x stays at 1.
    a.SetFloat("pace", std::nanf(""));
    step(4);
    EXPECT_FLOAT_EQ(x(), 1.0f);
    a.SetFloat("pace", -3.0f);
    step(4);
    EXPECT_FLOAT_EQ(x(), 1.0f);
}

TEST_F(Animators, UnknownOrMistypedParametersAreIgnoredWithOneWarningEach) {
    Animator& a = figure();
    LogCapture log;
    // The three uses of "running", two sets and a get, share one warning. An unknown bool reads as
    // false.
    a.SetBool("running", true);
    a.SetBool("running", false);
    EXPECT_FALSE(a.GetBool("running"));
    // Were this taken as setting the bool, the figure would be in Walk after the steps below.
    a.SetTrigger("walking");  // a bool, not a trigger
    a.SetTrigger("walking");
    a.Play("Swim");
    step(2);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_EQ(log.countContaining("\"running\""), 1u);
    EXPECT_EQ(log.countContaining("\"walking\""), 1u);
    EXPECT_EQ(log.countContaining("\"Swim\""), 1u);
}

TEST_F(Animators, ShowingTheObjectAgainStartsFromTheDefaultStateWithItsParameters) {
    Animator& a = figure();
    a.SetBool("walking", true);
    step(3);
    // Hiding and showing resets the state without a step, but "walking" keeps its value, so the
    // next step goes to Walk again.
    find("Figure").setActive(false);
    find("Figure").setActive(true);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_TRUE(a.GetBool("walking"));
    step(1);
    EXPECT_EQ(a.currentState(), "Walk");
}

TEST_F(Animators, APausedGameHoldsScaledAnimatorsWholeAndUnscaledOnesRun) {
    Json fields = {{"graph", figureGraph()}};
    Json unscaled = {{"graph", figureGraph()}, {"unscaledTime", true}};
    load(Json::array(
        {node("Scaled", Json::array({{{"type", "Animator"}, {"fields", fields}}})),
         node("Unscaled", Json::array({{{"type", "Animator"}, {"fields", unscaled}}}))}));
    // A scale of 0 holds the transitions as well as the clips: Scaled stays in Idle although its
    // condition is met. The value set during the pause is kept, and the first step after it makes
    // the switch.
    rt.time().setTimeScale(0);
    for (const char* name : {"Scaled", "Unscaled"}) get<Animator>(name).SetBool("walking", true);
    step(4);
    EXPECT_EQ(get<Animator>("Scaled").currentState(), "Idle");
    EXPECT_EQ(get<Animator>("Unscaled").currentState(), "Walk");
    EXPECT_FLOAT_EQ(find("Unscaled").transform().localPosition.x, 1.0f);
    rt.time().setTimeScale(1);
    step(1);
    EXPECT_EQ(get<Animator>("Scaled").currentState(), "Walk");
}

TEST_F(Animators, ControllersAndClipsAreReadFromTheAnimationsFolder) {
    store::test::TempDir data;
    // The animations folder lies beside the scene folder, and the Animator finds it from the scene
    // directory set below.
    std::filesystem::create_directories(data.path() / "animations");
    std::filesystem::create_directories(data.path() / "scenes");
    rt.scenes().setSceneDirectory(data.path() / "scenes");
    Json graph = figureGraph();
    // States[0] is Idle. A string in place of an inline clip names a file in the animations
    // folder, here hold.json.
    graph["states"][0]["clip"] = "hold";
    std::ofstream(data.path() / "animations" / "figure.json") << graph.dump();
    // Both files have to be written before the scene loads, since that is when they are read. The
    // value 7 tells this clip from the inline Idle, which would give 0.
    std::ofstream(data.path() / "animations" / "hold.json")
        << Json{{"curves", Json::array({curve("", "position", keys(7, 7))})}}.dump();
    load(Json::array({node(
        "Figure", Json::array({{{"type", "Animator"}, {"fields", {{"controller", "figure"}}}}}))}));
    EXPECT_EQ(get<Animator>("Figure").currentState(), "Idle");
    // No step has run: the default state's first pose is set as the scene loads.
    EXPECT_FLOAT_EQ(x(), 7.0f);
}

TEST_F(Animators, AMissingControllerFileIsReportedAndTheAnimatorStaysInert) {
    // Capturing starts before the load, as that is when the report is made. The scene still loads;
    // only the Animator has no state, and setting parameters on it or stepping it does no harm.
    LogCapture log;
    load(Json::array({node("Figure", Json::array({{{"type", "Animator"},
                                                   {"fields", {{"controller", "nowhere"}}}}}))}));
    Animator& a = get<Animator>("Figure");
    EXPECT_TRUE(log.contains("animations/nowhere.json cannot be read"));
    a.SetBool("walking", true);
    step(2);
    EXPECT_EQ(a.currentState(), "");
}

// What the loader refuses, with the words it gives, so a scene's author sees the fault.
struct BadGraph {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    // The Animator's whole "fields" object, as JSON text.
    const char* json;
    // A piece of the message the loader has to log.
    const char* says;
};

// AnimationTest is already a gtest Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class BadGraphs : public AnimationTest, public ::testing::WithParamInterface<BadGraph> {};

TEST_P(BadGraphs, AreRefusedWhenTheSceneIsRead) {
    // The case's text is put in as it stands, and the tail closes the component, the object and
    // the scene around it.
    std::string scene =
        R"({"objects": [{"name": "F", "components": [{"type": "Animator", "fields": )" +
        std::string(GetParam().json) + "}]}]}";
    // Adding the text is not expected to fail; the graph is refused when the scene is loaded from
    // it.
    rt.scenes().addSceneText("Bad", scene);
    LogCapture log;
    EXPECT_FALSE(rt.scenes().loadNow("Bad"));
    EXPECT_TRUE(log.contains(GetParam().says)) << GetParam().says;
}

// Some cases turn on a detail. Cue is registered by the fixture, so "Cue.Shout" fails for its
// operation and not for its component. A transition with neither conditions nor an exitTime would
// hold on each frame, whereas an exitTime of 0 alone is accepted, as Land in the shared graph
// shows. 1e300 is a valid JSON number but is beyond the range of a float, where it becomes
// infinite.
INSTANTIATE_TEST_SUITE_P(
    Animators, BadGraphs,
    ::testing::Values(
        BadGraph{"PathOutOfTheFolder", R"({"controller": "../../etc/passwd"})",
                 "is not a file name under animations/"},
        BadGraph{"NoStates", R"({"graph": {"states": []}})", "needs a list of states"},
        BadGraph{
            "TransitionToNowhere",
            R"({"graph": {"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}})",
            "to an unknown state"},
        BadGraph{
            "TransitionThatWouldFireEveryFrame",
            R"({"graph": {"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]}})",
            "needs conditions or an exitTime"},
        BadGraph{
            "BoolComparedAsFloat",
            R"({"graph": {"parameters": [{"name": "on", "type": "bool"}], "states": [{"name": "A"}],
                     "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "on", "greater": 1}]}]}})",
            "is compared with \"is\""},
        BadGraph{"KeysOutOfOrder",
                 R"({"graph": {"states": [{"name": "A", "clip": {"curves": [{"property": "scale",
                     "keys": [[1, [1, 1, 1]], [0.5, [0, 0, 0]]]}]}}]}})",
                 "keys are in order of time"},
        BadGraph{
            "UnknownProperty",
            R"({"graph": {"states": [{"name": "A", "clip": {"curves": [{"property": "colour", "keys": [[0, 1]]}]}}]}})",
            "unknown property"},
        BadGraph{
            "EventOnAnUnknownOperation",
            R"({"graph": {"states": [{"name": "A", "clip": {"events": [{"time": 0, "call": "Cue.Shout"}]}}]}})",
            "Cue has no operation \"Shout\""},
        BadGraph{
            "InfiniteKeyTime",
            R"({"graph": {"states": [{"name": "A", "clip": {"curves": [{"property": "alpha", "keys": [[1e300, 1]]}]}}]}})",
            "a key is [time, value]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
