// The headless renderer counts what a GL frame would draw.
#include <gtest/gtest.h>

#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/VehicleModel.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"

namespace {

using namespace platform;
using render::MeshKind;
using render::MeshRenderer;

class NullRendererTest : public ::testing::Test {
protected:
    MeshRenderer& mesh(const std::string& name, MeshKind kind, SceneObject* parent = nullptr) {
        auto& r = rt.createObject(name, parent).addComponent<MeshRenderer>();
        r.mesh = kind;
        r.setMaterials({"rock"});
        return r;
    }
    render::RenderStats count() {
        rt.frame();
        null.draw(rt, {1280, 720});
        return null.lastFrame();
    }
    Runtime rt;
    render::NullRenderer null;
};

TEST_F(NullRendererTest, CountsVisibleMeshesCarsAndGraphics) {
    LogCapture quiet;  // the car has no physics world here
    mesh("Box", MeshKind::Box);
    mesh("Hidden", MeshKind::Box).object().setActive(false);
    mesh("Off", MeshKind::Sphere).setEnabled(false);
    MeshRenderer& terrain = mesh("Terrain", MeshKind::Collider);
    auto& field = terrain.object().addComponent<physics::HeightfieldCollider>();
    field.columns = 3;
    field.rows = 4;
    field.heights.assign(12, 0.0f);
    mesh("NoShape", MeshKind::Collider);  // no collider beside it: nothing to draw
    MeshRenderer& car = mesh("Car", MeshKind::Box);
    car.object().addComponent<vehicle::CarController>();

    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    rt.createObject("Panel", &canvas).addComponent<ui::Image>();
    rt.createObject("Label", &canvas).addComponent<ui::Text>().text = "Go go!\n";
    rt.createObject("Blank", &canvas).addComponent<ui::Text>().text = "  ";
    SceneObject& gone = rt.createObject("Gone", &canvas);
    gone.addComponent<ui::Image>();
    gone.addComponent<ui::CanvasGroup>().alpha = 0;
    rt.createObject("Closed", &canvas).setActive(false);
    rt.createObject("Under", rt.find("Canvas/Closed")).addComponent<ui::Image>();

    const render::RenderStats s = count();
    const auto parts = render::VehicleModel::build(0, glm::vec3(1));
    const uint64_t carTriangles = parts.base.triangleCount() + parts.paint.triangleCount() +
                                  parts.glass.triangleCount() + 4 * parts.wheel.triangleCount();
    EXPECT_EQ(s.drawCalls, 1u + 1u + 7u + 1u + 1u);  // box, terrain, car, panel, label
    EXPECT_EQ(s.triangles, 12u + 2u * 2 * 3 + carTriangles + 2u + 2u * 5);

    rt.find("Canvas")->setActive(false);
    terrain.object().setActive(false);
    EXPECT_EQ(count().drawCalls, 1u + 7u);
}

TEST_F(NullRendererTest, SeesTheSceneSwitchesAndEffects) {
    render::RenderQueue q;
    rt.createObject("Snow").setActive(false);
    rt.createObject("CrashParticles");
    SceneObject& holder = rt.createObject("LevelEnd");
    rt.createObject("FinishParticles", &holder).transform().localPosition = {1, 2, 3};
    holder.setActive(false);
    rt.frame();
    q.collect(rt, {100, 100});
    EXPECT_FALSE(q.snow);
    ASSERT_EQ(q.effects.size(), 1u);
    EXPECT_EQ(q.effects[0].kind, render::EffectItem::Kind::Crash);

    rt.find("Snow")->setActive(true);
    holder.setActive(true);
    q.collect(rt, {100, 100});
    EXPECT_TRUE(q.snow);
    ASSERT_EQ(q.effects.size(), 2u);
    EXPECT_EQ(q.effects[1].position, glm::vec3(1, 2, 3));
}

TEST_F(NullRendererTest, HasNoScreenshot) {
    EXPECT_EQ(null.screenshot("/tmp/x.png"), "this run draws nothing (headless): no screenshot");
}

}  // namespace
