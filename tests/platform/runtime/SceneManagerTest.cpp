/*
 * Drives a Runtime through its scene manager with in-memory scene text and checks when a requested
 * scene replaces the current one. Each test starts with Menu active. loadScene and loadSceneAsync
 * take effect in a later rt.frame(), while loadNow has acted by the time it returns. Results are
 * read from object names through rt.find, from the journal that Probe components write to, and
 * from captured log lines.
 */
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/runtime/Log.h"

using namespace platform;
using testing_runtime::Probe;

namespace {

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        testing_runtime::registerTestComponents();
        // The journal is reached through a static call rather than the fixture's Runtime, so
        // entries left by an earlier test would otherwise be counted here.
        Probe::journal().clear();
        rt.scenes().addSceneText(
            "Menu", R"({"objects": [{"name": "MenuRoot", "components": [{"type": "Probe"}]}]})");
        rt.scenes().addSceneText(
            "Level", R"({"objects": [{"name": "LevelRoot", "components": [{"type": "Probe"}]}]})");
        // Well-formed JSON, so a failed load comes from the component type Missing and not from
        // parsing.
        rt.scenes().addSceneText(
            "Broken", R"({"objects": [{"name": "X", "components": [{"type": "Missing"}]}]})");
        ASSERT_TRUE(rt.scenes().loadNow("Menu"));
    }
    // Gives up after 500 rounds of 2 ms, at least a second, without reporting it, so the caller
    // has to check progress() afterwards. A failed load ends the wait early.
    void waitBuilt(const AsyncSceneLoad& load) {
        for (int i = 0; i < 500 && load.progress() < 0.9f && !load.failed(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            rt.frame();
        }
    }
    Runtime rt;
};

TEST_F(Scenes, RepeatedRequestsInOneFrameCollapseIntoOneLoad) {
    rt.scenes().loadScene("Level");
    rt.scenes().loadScene("Level");
    rt.scenes().loadScene("Level");
    // Cleared after the requests, so the count covers only what rt.frame() creates. A scene built
    // inside loadScene itself would give 0, three separate loads would give 3.
    Probe::journal().clear();
    rt.frame();
    auto& j = Probe::journal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "LevelRoot:create"), 1);
    EXPECT_EQ(rt.activeScene().rootCount(), 1u);
    rt.frame();
    EXPECT_FALSE(rt.scenes().pendingLoad());
}

TEST_F(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto load = rt.scenes().loadSceneAsync("Level");
    // Set before any frame runs, because a frame that finds the scene built could otherwise
    // activate it at once.
    load->allowSceneActivation = false;
    waitBuilt(*load);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    rt.runFrames(5);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_NE(rt.find("MenuRoot"), nullptr) << "nothing changes while activation is held";
    EXPECT_EQ(rt.find("LevelRoot"), nullptr);
    load->allowSceneActivation = true;
    EXPECT_FALSE(load->isDone()) << "done only after the scene has been activated";
    rt.frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_NE(rt.find("LevelRoot"), nullptr);
    EXPECT_EQ(rt.find("MenuRoot"), nullptr);
}

TEST_F(Scenes, HeadlessRunsWaitForBackgroundLoadsSoTheyRepeat) {
    // With waiting on, one frame completes the load without the polling of waitBuilt, so the
    // result does not hang on thread timing.
    rt.scenes().setWaitForBackgroundLoads(true);
    auto load = rt.scenes().loadSceneAsync("Level");
    EXPECT_FALSE(load->isDone());
    rt.frame();
    EXPECT_TRUE(load->isDone());
}

TEST_F(Scenes, AFailedLoadKeepsTheCurrentSceneAndSaysWhy) {
    LogCapture log;
    rt.scenes().loadScene("Broken");
    rt.frame();
    EXPECT_NE(rt.find("MenuRoot"), nullptr);
    EXPECT_TRUE(log.contains("Broken"));
    EXPECT_TRUE(log.contains("Missing"));

    rt.scenes().setWaitForBackgroundLoads(true);
    auto load = rt.scenes().loadSceneAsync("Broken");
    rt.frame();
    EXPECT_TRUE(load->failed());
    // Failure is a separate end state: isDone() stays false, so code that polls only isDone()
    // would not notice it.
    EXPECT_FALSE(load->isDone());
    EXPECT_NE(rt.find("MenuRoot"), nullptr);
}

TEST_F(Scenes, SceneNamesCannotReachOutsideTheSceneFolder) {
    auto dir = std::filesystem::temp_directory_path() / "dunecrest-scenes-test";
    std::filesystem::create_directories(dir / "inner");
    // The file sits one level above the scene folder and is a loadable scene, so the refusal below
    // comes from the name and not from a missing file. The temporary stream closes at the end of
    // the statement, which flushes the text before it is read.
    std::ofstream(dir / "Outside.json") << R"({"objects": [{"name": "Escaped"}]})";
    std::ofstream(dir / "inner" / "Here.json") << R"({"objects": [{"name": "FromFile"}]})";
    rt.scenes().setSceneDirectory(dir / "inner");
    LogCapture log;
    EXPECT_FALSE(rt.scenes().loadNow("../Outside"));
    EXPECT_EQ(rt.find("Escaped"), nullptr);
    EXPECT_TRUE(log.contains("not a valid scene name"));
    EXPECT_TRUE(rt.scenes().loadNow("Here"));
    EXPECT_NE(rt.find("FromFile"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
