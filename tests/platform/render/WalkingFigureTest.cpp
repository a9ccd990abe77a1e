/*
 * Loads a figure from a short "generate" request and checks the result: the object tree and its
 * materials, contact with the ground and height, the shadow collected for it, and the refusal of
 * bad requests. The fixture registers the render components, wraps the request as the only child
 * of an object at the origin and loads that as a scene. The tests then read the outcome back from
 * the fixture's runtime by path, or through a render queue.
 */
#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/registerRenderComponents.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace {

using namespace platform;

struct WalkingFigureTest : ::testing::Test {
    WalkingFigureTest() { render::registerRenderComponents(); }

    // Hands back the loader's result instead of asserting on it, so a test can expect a refusal as
    // well as a success.
    bool load(Json request) {
        Json scene = {{"objects", Json::array({{{"name", "Figure"},
                                                {"position", {0, 0, 0}},
                                                {"children", Json::array({request})}}})}};
        rt.scenes().addSceneText("F", scene.dump());
        return rt.scenes().loadNow("F");
    }
    // Null both when the path finds no object and when the object has no MeshRenderer.
    const render::MeshRenderer* part(std::string_view path) const {
        SceneObject* o = rt.find(path);
        return o ? o->getComponent<render::MeshRenderer>() : nullptr;
    }

    Runtime rt;
};

TEST_F(WalkingFigureTest, StandsOnItsParentsOriginWithJointsWhereClipsFindThem) {
    ASSERT_TRUE(load({{"generate", "WalkingFigure"}, {"shirt", "car_color_1"}}));
    for (const char* joint :
         {"Figure/Hips", "Figure/Hips/Spine", "Figure/Hips/Spine/Head", "Figure/Hips/Spine/ArmL",
          "Figure/Hips/Spine/ArmR", "Figure/Hips/LegL", "Figure/Hips/LegR"})
        EXPECT_NE(rt.find(joint), nullptr) << joint;
    const auto* sleeve = part("Figure/Hips/Spine/ArmL/Sleeve");
    ASSERT_NE(sleeve, nullptr);
    EXPECT_EQ(sleeve->materials(), std::vector<std::string>{"car_color_1"});
    EXPECT_EQ(part("Figure/Hips/LegR/Boot")->materials(), std::vector<std::string>{"figure_boots"});

    // The soles touch the ground and the cap tops out near 1.8.
    const SceneObject* boot = rt.find("Figure/Hips/LegL/Boot");
    // Takes half the height off the boot's centre to reach its underside: a boot 0.1 high would
    // have to be centred at 0.05.
    const float sole = boot->transform().position().y - part("Figure/Hips/LegL/Boot")->size.y / 2;
    EXPECT_NEAR(sole, 0.0f, 0.002f);
    const SceneObject* cap = rt.find("Figure/Hips/Spine/Head/Cap");
    EXPECT_NEAR(cap->transform().position().y, 1.8f, 0.02f);
}

TEST_F(WalkingFigureTest, ItsFootprintLiesOnTheGroundUnderIt) {
    ASSERT_TRUE(load({{"generate", "WalkingFigure"}}));
    render::RenderQueue q;
    q.collect(rt, {100, 100});
    // Flat ground at y = 0.
    const auto blobs = q.shadowBlobs([](glm::vec3 from, float) {
        // The hit lies straight below the asked point with its normal up; the last value, from.y,
        // is the drop from there to y = 0.
        return std::optional<render::GroundHit>({{from.x, 0, from.z}, {0, 1, 0}, from.y});
    });
    // One blob for the whole figure, not one for each part.
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_NEAR(blobs[0].centre.y, 0.0f, 0.05f);
    EXPECT_GT(blobs[0].strength, 0.5f);
    EXPECT_LT(blobs[0].halfSize.x, 0.5f) << "a person's footprint, not a car's";
}

TEST_F(WalkingFigureTest, AnUnknownKeyOrAMaterialThatIsNoNameFailsTheLoad) {
    for (Json request : {Json{{"generate", "WalkingFigure"}, {"hat", "red"}},
                         Json{{"generate", "WalkingFigure"}, {"skin", 3}}}) {
        EXPECT_FALSE(load(request)) << request.dump();
    }
}

}  // namespace
