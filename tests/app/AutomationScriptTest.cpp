/*
 * Tests the automation script language by feeding lines to an AutomationScript that drives a fake
 * game. The fixture loads a small scene into a real runtime, and the fake driver advances that
 * runtime frame by frame while keeping clicks, drags, store writes and quits in memory. Most tests
 * pass lines to run(), which hands back the first error, and then check that text, the last line's
 * output or the driver's records. A parameterised suite covers malformed lines, and the last test
 * compares the script's grammar with the README.
 */
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "app/AutomationScript.h"
#include "game/ads/AdLoad.h"
#include "game/ads/AdManagement.h"
#include "game/ads/TimersManager.h"
#include "game/ads/WatchVideo.h"
#include "platform/os/FakeOs.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/registerUiComponents.h"

namespace {

using app::AutomationScript;
using platform::SceneObject;

// A component with one operation of each argument kind a script can pass.
class Probe : public platform::Component {
public:
    int count = 0;
    float amount = 0;
    std::string target;
    void Bump() { ++count; }
    void SetCount(int n) { count = n; }
    void SetAmount(float v) { amount = v; }
    // A null object is recorded as "-", which tells a call without an object from no call at all,
    // where target stays empty.
    void Aim(platform::SceneObject* o) { target = o ? o->path() : "-"; }
    static void describe(platform::Schema<Probe>& s) {
        // The names given here are what a script writes after "Probe.", as in "call Probe
        // Probe.Bump". The target is not a schema field, so tests read it straight from the
        // component.
        s.field("count", &Probe::count)
            .field("amount", &Probe::amount)
            .op("Bump", &Probe::Bump)
            .op("SetCount", &Probe::SetCount)
            .op("SetAmount", &Probe::SetAmount)
            .op("Aim", &Probe::Aim);
    }
};

// The game as a script sees it, without a window: a runtime, a store of typed values, and a
// record of what reached the seams.
class FakeDriver : public app::ScriptDriver {
public:
    platform::Runtime rt;
    std::map<std::string, StoreValue> store;
    int steps = 0;
    std::vector<std::string> clicked;
    bool quitCalled = false;

    platform::Runtime& runtime() override { return rt; }
    void step() override {
        // Runs one whole frame of the fixed headless length, so script time does not depend on how
        // fast the test runs.
        rt.frame(platform::Time::kHeadlessStep);
        ++steps;
    }
    std::string click(SceneObject& o) override {
        clicked.push_back(o.path());
        // An empty string means success; any other text is the failure message, as pressKey below
        // shows.
        return {};
    }
    std::string drag(SceneObject& from, SceneObject& to) override {
        dragged.push_back(from.path() + " -> " + to.path());
        return {};
    }
    std::vector<std::string> dragged;
    std::string pressKey(const std::string& key) override {
        // One known key is enough to have both an accepted and a refused case.
        return key == "a" ? "" : "no key named \"" + key + "\"";
    }
    std::string holdKey(const std::string& key, bool) override { return pressKey(key); }
    void storeSet(const std::string& key, const StoreValue& value) override { store[key] = value; }
    std::optional<std::string> storeGet(const std::string& key) override {
        auto it = store.find(key);
        // A key that was never set is told apart from an empty value; the store query shows it as
        // <absent>.
        if (it == store.end()) return std::nullopt;
        if (auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
        // Json writes 0.25f as 0.25, the form a script compares with; std::to_string would give
        // 0.250000.
        if (auto* f = std::get_if<float>(&it->second)) return platform::Json(*f).dump();
        return std::get<std::string>(it->second);
    }
    std::optional<size_t> dataFileLines(const std::string&) override { return std::nullopt; }
    std::string screenshot(const std::string&) override { return {}; }
    void quit() override { quitCalled = true; }
    std::string appState(const std::string&) override { return {}; }
    std::string autopilot(bool) override { return {}; }
    std::string openLevel(int, int) override { return {}; }
};

// Three coins, one of them hidden, one more under a hidden parent, and a probe.
constexpr const char* kScene = R"({"objects": [
  {"name": "Coins", "children": [
    {"name": "Coin"}, {"name": "Coin"}, {"name": "Coin", "active": false}, {"name": "Other"}]},
  {"name": "Hidden", "active": false, "children": [{"name": "Coin"}]},
  {"name": "Probe", "components": [{"type": "Probe"}]},
  {"name": "Label", "components": [{"type": "Text", "fields": {"text": "Hello there"}}]}
]})";

class AutomationScriptTest : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, the grammar suite included, so the same
    // types are registered again when both run in one process. It has to come before kScene is
    // loaded, since the scene names Probe and other component types.
    static void SetUpTestSuite() {
        platform::ui::registerUiComponents();
        auto& r = platform::ComponentRegistry::instance();
        r.add<Probe>("Probe");
        r.add<game::AdLoad>("AdLoad");
        r.add<game::TimersManager>("TimersManager");
    }
    void SetUp() override {
        // These callbacks are static and outlive a test, so one left by an earlier video request
        // would otherwise still be set here.
        game::WatchVideo::currentVideoWatchedCallback = nullptr;
        game::WatchVideo::currentVideoNotWatchedCallback = nullptr;
        driver.rt.scenes().addSceneText("Test", kScene);
        ASSERT_TRUE(driver.rt.scenes().loadNow("Test"));
    }
    // Runs lines one by one; the first failure's message, or "" when all passed.
    std::string run(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            // Cleared before each line, so after a run it holds the output of the last line alone.
            out.clear();
            if (!script.runLine(line, out)) return script.error();
        }
        return {};
    }
    // Each line fails alone, with a message that holds the given part.
    void expectEachRefused(std::initializer_list<std::pair<const char*, const char*>> lines) {
        for (const auto& [line, message] : lines) {
            SCOPED_TRACE(line);
            // A line that wrongly succeeds gives an empty error, in which the message is not
            // found, so that fails the check too.
            std::string error = run({line});
            EXPECT_NE(error.find(message), std::string::npos) << error;
        }
    }
    // Neither lookup is checked, so this may be called only while the Test scene with its Probe
    // object is loaded.
    Probe& probe() { return *driver.rt.find("Probe")->getComponent<Probe>(); }

    platform::LogCapture log;
    platform::os::FakeOs os;
    FakeDriver driver;
    // Members are built in the order they are declared, so driver and log must stand above the
    // script that is given them.
    AutomationScript script{driver, log};
    std::string out;
};

// A line that does not fit its command fails before anything runs, and says how it is written.
struct BadLine {
    // Becomes part of the test's name, so it must be unique among the cases and hold no spaces or
    // punctuation.
    const char* name;
    const char* line;
    const char* message;  // a part of the error
};

// Each case gets its own scene, driver and script from the fixture, so no line sees what another
// one did.
class ScriptGrammarTest : public AutomationScriptTest,
                          public ::testing::WithParamInterface<BadLine> {};

TEST_P(ScriptGrammarTest, IsRefusedWithWhatWasWrongAndTheUsage) {
    const int stepsBefore = driver.steps;
    std::string error = run({GetParam().line});
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // An unchanged step count and an empty store show that the refused line had no effect on the
    // game.
    EXPECT_EQ(driver.steps, stepsBefore);
    EXPECT_TRUE(driver.store.empty());
}

// The cases range over unknown words, missing or extra arguments, and arguments of the wrong kind
// or out of range. Quoted text keeps its spaces, which is why " 2" is refused as a number instead
// of being trimmed to 2.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptGrammarTest,
    ::testing::Values(
        BadLine{"UnknownCommand", "jump 3", "unknown command \"jump\" (try help)"},
        BadLine{"HalfATwoWordCommand", "store put K int 1",
                "unknown command \"store\" (store set, store get)"},
        BadLine{"MissingArgument", "frames", "frames: missing N; usage: frames N"},
        BadLine{"ExtraWord", "frames 3 4", "frames: unexpected \"4\"; usage: frames N"},
        BadLine{"FractionOfAFrame", "frames 1.5",
                "N must be a whole number from 0 to 10000000, got \"1.5\""},
        BadLine{"NegativeCount", "frames -1", "from 0 to 10000000"},
        BadLine{"NotANumber", "seconds nan", "S must be a number from 0 to 10000000, got \"nan\""},
        BadLine{"NumberWithSpace", "seconds \" 2\"", "got \" 2\""},
        BadLine{"HalfARotation", "place Probe 1 2 3 90",
                "place: missing RY; usage: place PATH X Y Z [RX RY RZ]"},
        BadLine{"InfinitePosition", "place Probe 1 inf 3", "Y must be a number"},
        BadLine{"WrongChoice", "autopilot maybe", "expected on or off, got \"maybe\""},
        BadLine{"WrongStoreKind", "store set K double 1",
                "expected int or float or string, got \"double\""},
        BadLine{"SingleEquals", "expect text Label = 3", "expected \"==\", got \"=\""},
        BadLine{"UnknownQuery", "expect colour Label == red",
                "unknown query \"colour\" (text, active,"},
        BadLine{"QueryMissingItsPath", "print text", "print: text: missing PATH"},
        BadLine{"WaitWithoutLimit", "wait scene == Test", "wait: missing \"within\""},
        BadLine{"ClockBackwards", "clock advance -60",
                "SECONDS must be a whole number from 0 to 1000000000"},
        BadLine{"UnterminatedQuote", "expect text Label == \"Hello", "unterminated quoted text"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutomationScriptTest, FramesAndSecondsStepAtTheFixedRate) {
    EXPECT_EQ(run({"frames 3", "seconds 0.5", "frames 0"}), "");
    // 3 frames, then 0.5 s at 60 frames a second for 30 more, then none: 33.
    EXPECT_EQ(driver.steps, 33);
    // A positive time too short for a single frame is an error and not a silent wait of no frames,
    // although "frames 0" is allowed.
    EXPECT_NE(run({"seconds 0.001"}).find("shorter than one frame"), std::string::npos);
}

// The store's kinds take exactly what a scene file would: no spaces, no nan, nothing too large.
TEST_F(AutomationScriptTest, StoreSetWritesTypedValuesAndRefusesWhatIsNotOne) {
    EXPECT_EQ(run({"store set Coins int -12", "store set Volume float 0.25",
                   "store set Name string \"Dune buggy\""}),
              "");
    EXPECT_EQ(std::get<int>(driver.store["Coins"]), -12);
    EXPECT_EQ(std::get<float>(driver.store["Volume"]), 0.25f);
    EXPECT_EQ(std::get<std::string>(driver.store["Name"]), "Dune buggy");
    EXPECT_EQ(run({"expect store Volume == 0.25", "store get Coins"}), "");
    EXPECT_EQ(out, "Coins = -12");
    // 1e39 is beyond the largest float, about 3.4e38, and 2147483648 is one more than a 32-bit int
    // can hold. A whole value written as 3.0 is still not an int.
    expectEachRefused({{"store set X float nan", "\"nan\" is not a number"},
                       {"store set X float \" 0.5\"", "\" 0.5\" is not a number"},
                       {"store set X float 1e39", "\"1e39\" is not a number"},
                       {"store set X int 2147483648", "is not a whole number that fits an int"},
                       {"store set X int 3.0", "is not a whole number"}});
    // Checked with count because operator[] would itself create the missing key.
    EXPECT_FALSE(driver.store.count("X"));
}

TEST_F(AutomationScriptTest, QueriesReadTheSceneAndTheLog) {
    platform::Log::info("coin picked");
    platform::Log::info("another coin picked");
    platform::Log::warning("low fuel");
    // The log query matches part of a message: "coin picked" is also found in "another coin
    // picked", which makes 2. The errors query is expected to give 1 although the test itself logs
    // nothing above a warning.
    EXPECT_EQ(run({"expect text Label == \"Hello there\"", "expect active Hidden == false",
                   "expect exists Nowhere == false", "expect field Probe Probe.count == 0",
                   "expect scene == Test", "expect errors == 1", "expect log \"coin picked\" == 2",
                   "expect log \"coin dropped\" == 0", "expect store Unset == <absent>"}),
              "");
    EXPECT_EQ(run({"print count Coins/Coin"}), "");
    EXPECT_EQ(out, "count Coins/Coin = 2");
    // Values are compared whole, so a matching first word is not enough.
    EXPECT_EQ(run({"expect text Label == Hello"}), "expected Hello, saw Hello there");
    // Reading the text of a missing object is an error, whereas exists simply answers false.
    EXPECT_EQ(run({"expect text Nowhere == x"}), "no object at Nowhere");
}

// `count` sees every same-named sibling, where a path names only the first, and takes * and ?
// in a name; hidden ones and those under a hidden parent do not count, destroyed ones neither.
TEST_F(AutomationScriptTest, CountTakesTheActiveObjectsThatMatchAPath) {
    EXPECT_EQ(run({"expect count Coins/Coin == 2", "expect count Hidden/Coin == 0",
                   "expect count Coins == 1", "expect count Nowhere/Coin == 0",
                   "expect count Coins/* == 3", "expect count */Coin == 2",
                   "expect count Coins/Co?n == 2", "expect count * == 3",
                   "expect count Coins/Coin/* == 0"}),
              "");
    // The path names the first of the two active coins, so one is left after the frame that
    // follows.
    driver.rt.destroy(*driver.rt.find("Coins/Coin"));
    driver.step();
    EXPECT_EQ(run({"expect count Coins/Coin == 1"}), "");
}

TEST_F(AutomationScriptTest, WaitStepsUntilTheValueComesAndSaysAfterHowManyFrames) {
    // The condition is tested before the first step, so a value already there costs no frames.
    EXPECT_EQ(run({"wait count Coins/Coin == 2 within 1"}), "");
    EXPECT_EQ(out, "after 0 frames");
    EXPECT_EQ(driver.steps, 0);
    // An object that is not there yet is waited for, up to the limit.
    std::string error = run({"wait active Later == true within 0.5"});
    EXPECT_EQ(error, "waited 0.5 s for active Later == true, saw no object at Later");
    // 0.5 s at 60 frames a second is 30 steps; the missing object ends the wait only when the
    // limit is reached.
    EXPECT_EQ(driver.steps, 30);
}

TEST_F(AutomationScriptTest, CallPassesTheArgumentTheOperationTakes) {
    // The @ marks an object path: Aim receives the object itself, and the path it reports back
    // shows that the right one was found.
    EXPECT_EQ(run({"call Probe Probe.Bump", "call Probe Probe.SetAmount 2.5",
                   "call Probe Probe.Aim @Coins/Other"}),
              "");
    EXPECT_EQ(probe().count, 1);
    EXPECT_EQ(probe().amount, 2.5f);
    EXPECT_EQ(probe().target, "Coins/Other");
    expectEachRefused(
        {{"call Probe Probe.SetCount 2.5", "takes a whole number that fits an int, got 2.5"},
         {"call Probe Probe.SetCount", "Probe.SetCount takes an int"},
         {"call Probe Probe.Bump 3", "Probe.Bump takes no argument, got 3"},
         {"call Probe Probe.SetAmount inf", "Probe.SetAmount takes a float, got inf"},
         {"call Probe Probe.Jump", "Probe has no operation Jump"},
         {"call Label Probe.Bump", "Label has no Probe"}});
    // Still 1 from the Bump above, so none of the refused calls reached the component.
    EXPECT_EQ(probe().count, 1);
}

TEST_F(AutomationScriptTest, DragNamesBothEndsAndRefusesAMissingOne) {
    EXPECT_EQ(run({"drag Probe Label"}), "");
    EXPECT_EQ(driver.dragged, (std::vector<std::string>{"Probe -> Label"}));
    EXPECT_NE(run({"drag Probe Nowhere"}).find("Nowhere"), std::string::npos);
    // The count stays at 1 because the missing end is refused before the driver is asked to drag.
    EXPECT_EQ(driver.dragged.size(), 1u);
}

TEST_F(AutomationScriptTest, PlaceMovesAndTurnsAnObject) {
    // Three numbers set the position alone; six also set the rotation in degrees.
    EXPECT_EQ(run({"place Probe 1 -2 3.5", "place Coins 0 0 0 0 90 0"}), "");
    const glm::vec3 p = driver.rt.find("Probe")->transform().position();
    EXPECT_EQ(p, glm::vec3(1, -2, 3.5f));
    const glm::vec3 turned = driver.rt.find("Coins")->transform().rotation() * glm::vec3(1, 0, 0);
    // A quarter turn about y carries +x to -z; the tolerance allows for float rounding in the
    // rotation.
    EXPECT_NEAR(turned.z, -1.0f, 1e-5f);
}

TEST_F(AutomationScriptTest, ClockAdvanceMovesTheDeviceDateIntoANewYear) {
    ASSERT_TRUE(os.setNow(2025, 12, 31, 23, 0, 0));
    // One hour from 23:00 lands exactly on midnight of the new year, and 86400 seconds more make
    // it 2 January.
    EXPECT_EQ(run({"expect clock == \"2025-12-31 23:00:00\"", "clock advance 3600",
                   "expect clock == \"2026-01-01 00:00:00\"", "clock advance 86400"}),
              "");
    EXPECT_EQ(os.now().day, 2);
    EXPECT_EQ(os.now().dayOfYear, 2);
    // The clock moves without running any frames, so game time stands still meanwhile.
    EXPECT_EQ(driver.steps, 0);
}

TEST_F(AutomationScriptTest, VideoWithoutAnAdServiceLogsNotWatchedAtOnce) {
    // The immediate "not watched" answer depends on there being no ad service, so that is made
    // sure of first.
    ASSERT_EQ(game::AdManagement::instance, nullptr);
    EXPECT_EQ(run({"video", "expect log \"Script video: not watched\" == 1",
                   "expect log \"Script video: watched\" == 0"}),
              "");
    // The request is the game's own: a later reward goes to the newest requester.
    EXPECT_TRUE(game::WatchVideo::currentVideoWatchedCallback);
    // Stands in for a reward that arrives late: the callback left by the script's request still
    // logs it.
    game::WatchVideo::VideoWatched();
    EXPECT_EQ(run({"expect log \"Script video: watched\" == 1"}), "");
}

TEST_F(AutomationScriptTest, AdPanelRunsTheLoadingPanelAndLogsItsCompletion) {
    EXPECT_NE(run({"ad-panel false"}).find("no ad loading panel"), std::string::npos);
    driver.rt.scenes().addSceneText("Panel", R"({"objects": [{"name": "AdLoad",
        "components": [{"type": "AdLoad", "fields": {"loadingCanvas": "#canvas",
          "timeBeforeLoad": 0.5, "LoadingTime": 0.5, "timeafterLoad": 0.5}}],
        "children": [{"id": "canvas", "name": "LoadingCanvas", "components": [{"type": "Canvas"}]}]}]})");
    ASSERT_TRUE(driver.rt.scenes().loadNow("Panel"));
    // The three delays of 0.5 s add up to 1.5 s, so the panel is not complete after 1.4 s but is
    // within the next 0.2 s. The log keeps that entry, which is why the second run waits for a
    // count of 2.
    EXPECT_EQ(run({"ad-panel false", "expect active AdLoad/LoadingCanvas == true", "seconds 1.4",
                   "expect log \"Script ad panel: complete\" == 0",
                   "wait log \"Script ad panel: complete\" == 1 within 0.2",
                   "expect active AdLoad/LoadingCanvas == false"}),
              "");
    // A scene shift leaves the panel up for the next scene to close.
    EXPECT_EQ(run({"ad-panel true", "wait log \"Script ad panel: complete\" == 2 within 2",
                   "expect active AdLoad/LoadingCanvas == true"}),
              "");
}

TEST_F(AutomationScriptTest, AScriptStopsAtItsFirstFailureNamingTheFileAndLine) {
    // The comment and the blank line count towards the line number, so the bad line is reported as
    // 4.
    std::istringstream in("frames 1\n# a comment\n\nframes two\nframes 5\n");
    EXPECT_FALSE(script.run(in, "walk.txt"));
    EXPECT_EQ(script.error(),
              "walk.txt:4: frames: N must be a whole number from 0 to 10000000, got \"two\"; "
              "usage: frames N\n"
              "    frames two");
    // Only the first line ran; "frames 5" after the failure was never reached.
    EXPECT_EQ(driver.steps, 1);

    std::istringstream quits("quit\nframes 5\n");
    // Quitting counts as success and ends the script there, so the step count below is still 1.
    EXPECT_TRUE(script.run(quits, "quit.txt"));
    EXPECT_TRUE(script.quitRequested());
    EXPECT_TRUE(driver.quitCalled);
    EXPECT_EQ(driver.steps, 1);
}

// The README's automation section is the manual: every command and query is there, as help
// writes it (a table cell escapes its |).
TEST(AutomationScriptHelp, TheReadmeShowsEveryCommandAndQuery) {
    std::ifstream in(DUNECREST_SOURCE_DIR "/README.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    // Drops the backslash and keeps the bar, so "on\|off" in a table cell reads "on|off"; the loop
    // ends when no escaped bar is left.
    for (size_t at; (at = readme.find("\\|")) != std::string::npos;) readme.erase(at, 1);
    const auto& grammar = AutomationScript::grammar();
    // Both tables go through the same check by pointer, without copying them. The backticks in the
    // search mean a usage must be a complete code span in the README, not part of a longer one.
    for (const auto* table : {&grammar.commands(), &grammar.queries()})
        for (const auto& row : *table)
            EXPECT_NE(readme.find("`" + row.usage() + "`"), std::string::npos) << row.usage();
}

}  // namespace
