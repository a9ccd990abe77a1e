// The game's ground probe: what the renderer lays blob shadows on.
#include <gtest/gtest.h>

#include "app/ScratchGame.h"
#include "platform/physics/BoxCollider.h"
#include "platform/runtime/SceneObject.h"

namespace {

// Makes a box centred on `at`, with `size` as its full extents rather than half of them; a trigger
// box is one the probe has to pass over.
platform::SceneObject& box(platform::Runtime& rt, const char* name, glm::vec3 at, glm::vec3 size,
                           bool trigger = false) {
    platform::SceneObject& o = rt.createObject(name);
    o.transform().localPosition = at;
    auto& b = o.addComponent<platform::physics::BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    return o;
}

TEST(GameGroundProbe, FindsTheSolidGroundOfThePhysicsWorldBelow) {
    app::ScratchGame game("ground", DUNECREST_DATA_DIR);
    platform::Runtime& rt = game->runtime();
    // Half the height of 1 above a centre at -0.5 puts the top at y 0; the floor reaches 10 units
    // each way in x and z.
    box(rt, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    box(rt, "Gate", {0, 2, 0}, {4, 1, 4}, true);  // a checkpoint is not ground
    game->step();
    const platform::render::GroundProbe probe = game->groundProbe();

    const auto hit = probe({1, 5, 2}, 12);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0, 1e-4f);
    EXPECT_NEAR(hit->point.x, 1, 1e-4f);
    EXPECT_NEAR(hit->distance, 5, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
    // From y 5 a reach of 4 ends at y 1, short of the floor.
    EXPECT_FALSE(probe({1, 5, 2}, 4)) << "beyond its reach";
    // x 50 lies well past the floor's edge at 10, so the result is empty.
    EXPECT_FALSE(probe({50, 5, 0}, 12)) << "over a drop";
}

}  // namespace
