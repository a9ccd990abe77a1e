// The headless renderer counts what a GL frame would draw.
#include <functional>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/VehicleModel.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/BackdropPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSettings.h"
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
    mesh("Wreck", MeshKind::Vehicle).model = 3;  // a car's calls, its own model's triangles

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
    auto vehicleTriangles = [](int model) {
        const auto parts = render::VehicleModel::build(model, glm::vec3(1));
        return parts.base.triangleCount() + parts.paint.triangleCount() +
               parts.glass.triangleCount() + 4 * parts.wheel.triangleCount();
    };
    ASSERT_NE(vehicleTriangles(0), vehicleTriangles(3));
    // box, terrain, car, wreck, panel, label
    EXPECT_EQ(s.drawCalls, 1u + 1u + 7u + 7u + 1u + 1u);
    EXPECT_EQ(s.triangles,
              12u + 2u * 2 * 3 + vehicleTriangles(0) + vehicleTriangles(3) + 2u + 2u * 5);

    rt.find("Canvas")->setActive(false);
    terrain.object().setActive(false);
    EXPECT_EQ(count().drawCalls, 1u + 7u + 7u);
}

// A vehicle that is only drawn stands on the wheels a car of its size hangs from before it
// drives, whatever the chassis and wherever it stands.
TEST_F(NullRendererTest, AStandingVehicleRestsOnTheWheelsOfACarItsSize) {
    LogCapture quiet;  // the cars have no physics world here
    const glm::vec3 chassis[] = {{1.8f, 1.0f, 4.0f}, {2.2f, 1.4f, 5.2f}};
    for (const glm::vec3 size : chassis) {
        MeshRenderer& car = mesh("Car", MeshKind::Box);
        car.size = size;
        car.object().addComponent<physics::BoxCollider>().size = size;
        car.object().addComponent<vehicle::CarController>();
        mesh("Shown", MeshKind::Vehicle).size = size;
    }
    for (size_t i = 0; i < rt.activeScene().rootCount(); ++i) {
        Transform& t = rt.activeScene().root(i)->transform();
        t.localPosition = {3, 1, -2};
        t.setLocalEulerAngles({0, 40, 5});
    }
    rt.frame();
    render::RenderQueue q;
    q.collect(rt, {100, 100});
    ASSERT_EQ(q.meshes.size(), 4u);
    for (size_t k = 0; k < 2; ++k) {
        const render::MeshItem &car = q.meshes[2 * k], &shown = q.meshes[2 * k + 1];
        ASSERT_TRUE(car.car && !shown.car && shown.isVehicle());
        for (int w = 0; w < render::VehicleModel::kWheels; ++w) {
            const glm::mat4 a = car.wheelMatrix(w), b = shown.wheelMatrix(w);
            for (int c = 0; c < 4; ++c)
                EXPECT_LT(glm::distance(a[c], b[c]), 1e-5f) << k << ": wheel " << w;
            // Below the chassis, inside its footprint.
            const glm::vec3 local(glm::inverse(car.world) * b[3]);
            EXPECT_LT(local.y, -chassis[k].y / 2) << k << ": wheel " << w;
            EXPECT_LT(std::abs(local.x), chassis[k].x / 2) << k << ": wheel " << w;
            EXPECT_LT(std::abs(local.z), chassis[k].z / 2) << k << ": wheel " << w;
        }
    }
    // The bigger chassis stands on a wider, longer wheelbase.
    auto onChassis = [&](size_t i) {
        return glm::vec3(glm::inverse(q.meshes[i].world) * q.meshes[i].wheelMatrix(0)[3]);
    };
    const glm::vec3 small = onChassis(1), big = onChassis(3);
    EXPECT_GT(std::abs(big.x), std::abs(small.x) + 0.1f);
    EXPECT_GT(std::abs(big.z), std::abs(small.z) + 0.1f);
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

    EXPECT_FALSE(q.backdrop);

    rt.find("Snow")->setActive(true);
    holder.setActive(true);
    rt.createObject("Panel").addComponent<ui::BackdropPanel>();
    q.collect(rt, {100, 100});
    EXPECT_TRUE(q.snow);
    EXPECT_TRUE(q.backdrop);
    ASSERT_EQ(q.effects.size(), 2u);
    EXPECT_EQ(q.effects[1].position, glm::vec3(1, 2, 3));
}

// A frame that would come out like the one before is not drawn again; any change that shows is.
TEST_F(NullRendererTest, DrawsAgainOnlyWhenTheFrameWouldLookDifferent) {
    MeshRenderer& box = mesh("Box", MeshKind::Box);
    auto& field = mesh("Terrain", MeshKind::Collider).object().addComponent<physics::HeightfieldCollider>();
    field.columns = 3;
    field.rows = 4;
    field.heights.assign(12, 0.0f);
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    auto& label = rt.createObject("Label", &canvas).addComponent<ui::Text>();
    label.text = "Go";
    auto& bar = rt.createObject("Bar", &canvas).addComponent<ui::Image>();
    bar.imageType = ui::ImageType::Filled;
    rt.createObject("FinishParticles").setActive(false);
    auto frame = [&](float dt = 1.0f / 60) {
        rt.frame(dt);
        return null.drawIfChanged(rt, {1280, 720});
    };
    ASSERT_TRUE(frame());
    EXPECT_FALSE(frame());
    EXPECT_EQ(null.lastFrame().drawCalls, 4u) << "the last frame drawn still counts";

    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"an object moves", [&] { box.object().transform().localPosition.x += 0.01f; }},
        {"a material is swapped", [&] { box.setMaterials({"sand"}); }},
        {"the terrain is reshaped", [&] { field.heights = std::vector<float>(12, 1.0f); }},
        {"a text changes", [&] { label.text = "Go!"; }},
        {"a bar fills", [&] { bar.fillAmount = 0.5f; }},
        {"a text fades", [&] { label.color.a = 0.5f; }},
        {"a graphic goes", [&] { bar.setEnabled(false); }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(frame()) << c.what;
        EXPECT_FALSE(frame()) << c.what << ", once drawn";
    }
    EXPECT_TRUE(null.drawIfChanged(rt, {640, 360})) << "another frame size";

    // An effect moves on by itself while the clock runs, and stands still with it.
    rt.find("FinishParticles")->setActive(true);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame(0.0f));
}

// A widget is drawn pressed while a pointer that went down on it is held over it.
TEST_F(NullRendererTest, AHeldWidgetIsDrawnPressedUntilThePointerLeavesOrLetsGo) {
    ui::EventSystem events(rt);
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    SceneObject& ok = rt.createObject("Ok", &canvas);
    ok.addComponent<ui::RectTransform>().sizeDelta = {200, 80};
    auto& face = ok.addComponent<ui::Image>();
    auto& button = ok.addComponent<ui::Button>();
    rt.frame();
    auto colour = [&] {
        render::RenderQueue q;
        q.collect(rt, glm::ivec2(ui::UiSettings::screenSize()));
        for (const render::UiItem& item : q.interface)
            if (item.graphic == &face) return item.color;
        ADD_FAILURE() << "the button is not drawn";
        return Color{};
    };
    const Color normal = colour();
    const glm::vec2 on = ui::RectTransform::placementOf(ok).screenRect().center();
    const glm::vec2 off = on + glm::vec2(500, 0);
    ASSERT_EQ(events.topmostAt(on), &ok);
    ASSERT_EQ(events.topmostAt(off), nullptr);

    events.pointerDown(1, on);
    const Color pressed = colour();
    EXPECT_LT(pressed.r, normal.r * 0.9f);
    EXPECT_EQ(pressed.a, normal.a);
    events.pointerMove(1, off);
    EXPECT_EQ(colour().r, normal.r) << "slid off: letting go would not click";
    events.pointerMove(1, on);
    EXPECT_EQ(colour().r, pressed.r);
    events.pointerUp(1, on);
    EXPECT_EQ(colour().r, normal.r);

    events.pointerDown(2, off);
    EXPECT_EQ(colour().r, normal.r) << "a press that began elsewhere";
    events.pointerUp(2, off);
    button.interactable = false;
    events.pointerDown(3, on);
    EXPECT_EQ(colour().a, normal.a * 0.5f) << "an inert widget keeps its disabled look";
}

// The keyboard focus is a ring round its widget, counted as the GL frame draws it.
TEST_F(NullRendererTest, TheKeyboardFocusIsARingRoundItsWidgetUntilAPointerMoves) {
    input::ScriptedInput scripted;
    input::Input in{rt, scripted};
    ui::EventSystem events(rt);
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    SceneObject& ok = rt.createObject("Ok", &canvas);
    ok.addComponent<ui::RectTransform>().sizeDelta = {200, 80};
    ok.addComponent<ui::Image>();
    ok.addComponent<ui::Button>();
    const render::RenderStats plain = count();
    auto ring = [&](glm::ivec2 pixels) {
        render::RenderQueue q;
        q.collect(rt, pixels);
        return q.focusRing;
    };
    EXPECT_FALSE(ring({1280, 720})) << "no ring before the keys are used";

    scripted.tap(input::Key::Tab);
    const render::RenderStats ringed = count();
    EXPECT_EQ(ringed.drawCalls, plain.drawCalls + render::FocusRing::kCost.drawCalls);
    EXPECT_EQ(ringed.triangles, plain.triangles + render::FocusRing::kCost.triangles);
    const ui::Rect at = ui::RectTransform::placementOf(ok).screenRect();
    const auto big = ring({2560, 1440});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->rect, (ui::Rect{at.min * 2.0f, at.max * 2.0f})) << "in frame pixels";
    EXPECT_FLOAT_EQ(big->unitPixels, 2.0f);

    scripted.pointerMove({5, 5});
    EXPECT_EQ(count().drawCalls, plain.drawCalls);
}

TEST_F(NullRendererTest, HasNoScreenshot) {
    EXPECT_EQ(null.screenshot("/tmp/x.png"), "this run draws nothing (headless): no screenshot");
}

}  // namespace
