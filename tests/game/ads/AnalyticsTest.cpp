/*
 * Starts the game's Analytics component on a real runtime and checks how it takes the dependency
 * check's answer, once for each of three statuses. Creating the component and running one frame
 * starts the check, whose answer arrives later on a worker thread. The test therefore looks at the
 * static isSigilReady flag twice, before and after waiting for the worker. A log sink notes the
 * text and thread of each line, which shows where an error was reported.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "game/ads/Analytics.h"
#include "platform/analytics/Analytics.h"
#include "platform/os/FakeOs.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace game {
namespace {

using platform::analytics::DependencyStatus;

struct DependencyCase {
    const char* name;
    DependencyStatus status;
    bool ready;
    const char* errorLine;  // empty for none
};

void PrintTo(const DependencyCase& c, std::ostream* os) {
    *os << c.name;
}

class AnalyticsStartTest : public ::testing::TestWithParam<DependencyCase> {
protected:
    // The flag is static and outlives each test, so a true left by one case would fail the next
    // one's early check.
    void SetUp() override { Analytics::isSigilReady = false; }
    // Unloads the component while the service still exists; members are destroyed in reverse
    // order, so the service goes before the runtime.
    void TearDown() override { runtime.unloadAll(); }

    platform::Runtime runtime;
    platform::os::FakeOs os;
    platform::analytics::Analytics service;  // in memory
};

TEST_P(AnalyticsStartTest, DependencyCheckAnswersOnAWorkerAndSetsTheFlagOnlyWhenAvailable) {
    const DependencyCase& c = GetParam();
    service.setDependencyStatus(c.status);
    // Leaves time for the not-ready check below to run before the worker answers.
    service.setDependencyCheckDelay(std::chrono::milliseconds(100));
    std::mutex m;
    std::vector<std::pair<std::string, std::thread::id>> lines;
    auto previous = platform::Log::setSink([&](const platform::LogLine& line) {
        // The sink also runs on the worker, so the shared vector needs the lock.
        std::lock_guard lock(m);
        lines.emplace_back(line.text, std::this_thread::get_id());
    });

    runtime.createObject("Analytics").addComponent<Analytics>();
    runtime.frame();
    EXPECT_FALSE(Analytics::isSigilReady);  // the answer comes later
    service.waitForDependencyCheck();
    // The sink refers to local variables, so it is taken out before they are read without the lock
    // and go out of scope.
    platform::Log::setSink(std::move(previous));

    EXPECT_EQ(Analytics::isSigilReady, c.ready);
    EXPECT_EQ(service.isUp(), c.ready);
    size_t errors = 0;
    for (const auto& [text, thread] : lines) {
        if (text.find("Could not resolve all Sigil dependencies") == std::string::npos) continue;
        ++errors;
        EXPECT_EQ(text, c.errorLine);
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    EXPECT_EQ(errors, std::string(c.errorLine).empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, AnalyticsStartTest,
    ::testing::Values(DependencyCase{"Available", DependencyStatus::Available, true, ""},
                      DependencyCase{"Missing", DependencyStatus::UnavailableMissing, false,
                                     "Could not resolve all Sigil dependencies: unavailable "
                                     "(missing)"},
                      DependencyCase{"Updating", DependencyStatus::UnavailableUpdating, false,
                                     "Could not resolve all Sigil dependencies: unavailable "
                                     "(updating)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
