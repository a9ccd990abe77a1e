#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/CurrentInstance.h"
#include "platform/runtime/Runtime.h"

namespace {

struct Service : platform::CurrentInstance<Service> {
    int id;
    explicit Service(int i) : id(i) {}
};

struct StandIn : platform::CurrentInstance<StandIn> {
    StandIn() : CurrentInstance(Unlisted{}) {}
};

TEST(CurrentInstance, PassesBackToTheNewestLeftWhateverTheOrderTheyGoIn) {
    EXPECT_EQ(Service::currentOrNull(), nullptr);
    auto a = std::make_unique<Service>(1);
    auto b = std::make_unique<Service>(2);
    auto c = std::make_unique<Service>(3);
    EXPECT_EQ(Service::currentOrNull()->id, 3);
    b.reset();  // from the middle: c must now hand back to a, not to freed b
    EXPECT_EQ(Service::currentOrNull()->id, 3);
    c.reset();
    EXPECT_EQ(Service::currentOrNull()->id, 1);
    a.reset();
    EXPECT_EQ(Service::currentOrNull(), nullptr);
}

TEST(CurrentInstance, AStandInNeverBecomesCurrent) {
    StandIn idle;
    EXPECT_EQ(StandIn::currentOrNull(), nullptr);
}

// Game code asks Runtime::current() without checking: with no runtime, an idle one answers. It
// never runs a frame, so what is asked of it does nothing, and a real runtime takes over.
TEST(IdleRuntime, AnswersWhenNoneLivesAndNeverRunsWhatIsAskedOfIt) {
    platform::Runtime& idle = platform::Runtime::current();
    EXPECT_EQ(idle.time().deltaTime(), 0.0f);
    const uint64_t frames = idle.time().frameCount();
    const std::string scene = idle.scenes().activeSceneName();
    idle.scenes().loadScene("Nowhere");
    EXPECT_EQ(idle.time().frameCount(), frames);
    EXPECT_EQ(idle.scenes().activeSceneName(), scene);
    {
        platform::Runtime live;
        EXPECT_EQ(&platform::Runtime::current(), &live);
    }
    EXPECT_EQ(&platform::Runtime::current(), &idle);
}

}  // namespace
