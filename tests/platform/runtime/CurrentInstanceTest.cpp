#include <memory>

#include <gtest/gtest.h>

#include "platform/runtime/CurrentInstance.h"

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

}  // namespace
