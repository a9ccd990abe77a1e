// The headless renderer counts what a GL frame would draw.
#include <array>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/VehicleModel.h"
#include "platform/render/Weather.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/WheelPoses.h"
#include "platform/ui/BackdropPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSettings.h"
#include "platform/vehicle/CarController.h"

namespace {

using namespace platform;
using render::MeshKind;
using render::MeshRenderer;
using render::ParticleKind;

// Each test fills a fresh runtime by hand and has the headless renderer, or a RenderQueue
// directly, collect it. No window or scene file is involved.
class NullRendererTest : public ::testing::Test {
protected:
    // Returns the renderer so that callers can reach its object and add components. Without a
    // parent the object is a root.
    MeshRenderer& mesh(const std::string& name, MeshKind kind, SceneObject* parent = nullptr) {
        auto& r = rt.createObject(name, parent).addComponent<MeshRenderer>();
        r.mesh = kind;
        r.setMaterials({"rock"});
        return r;
    }
    // Runs one frame before drawing, so the counts reflect whatever the test changed since the
    // last call.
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
    // This and the next line hide a mesh in two ways, by an inactive object and by a disabled
    // component; neither may count.
    mesh("Hidden", MeshKind::Box).object().setActive(false);
    mesh("Off", MeshKind::Sphere).setEnabled(false);
    MeshRenderer& terrain = mesh("Terrain", MeshKind::Collider);
    auto& field = terrain.object().addComponent<physics::HeightfieldCollider>();
    field.columns = 3;
    field.rows = 4;
    // One height for each of the 3 * 4 grid points; a shorter list would give no mesh.
    field.heights.assign(12, 0.0f);
    mesh("NoShape", MeshKind::Collider);  // no collider beside it: nothing to draw
    MeshRenderer& car = mesh("Car", MeshKind::Box);
    // The controller makes this Box mesh count as a vehicle, of model 0.
    car.object().addComponent<vehicle::CarController>();
    mesh("Wreck", MeshKind::Vehicle).model = 3;  // a car's calls, its own model's triangles

    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    rt.createObject("Panel", &canvas).addComponent<ui::Image>();
    rt.createObject("Label", &canvas).addComponent<ui::Text>().text = "Go go!\n";
    // Spaces draw nothing, so this text adds neither a call nor triangles.
    rt.createObject("Blank", &canvas).addComponent<ui::Text>().text = "  ";
    SceneObject& gone = rt.createObject("Gone", &canvas);
    gone.addComponent<ui::Image>();
    // Zero alpha on the group drops the image beside it from the count.
    gone.addComponent<ui::CanvasGroup>().alpha = 0;
    rt.createObject("Closed", &canvas).setActive(false);
    // The parent is inactive, so this image stays hidden although its own object is active.
    rt.createObject("Under", rt.find("Canvas/Closed")).addComponent<ui::Image>();

    const render::RenderStats s = count();
    // The wheel mesh is built once and drawn four times. With base, paint and glass that makes the
    // seven calls expected of a vehicle. The unit size is enough, as only the number of triangles
    // matters.
    auto vehicleTriangles = [](int model) {
        const auto parts = render::VehicleModel::build(model, glm::vec3(1));
        return parts.base.triangleCount() + parts.paint.triangleCount() +
               parts.glass.triangleCount() + 4 * parts.wheel.triangleCount();
    };
    // If both models had equal counts, the total could not show that the wreck uses model 3.
    ASSERT_NE(vehicleTriangles(0), vehicleTriangles(3));
    // box, terrain, car, wreck, panel, label
    EXPECT_EQ(s.drawCalls, 1u + 1u + 7u + 7u + 1u + 1u);
    // 12 for the box, 2 * 2 * 3 = 12 for the grid's six cells, 2 for the panel, and 2 for each of
    // the five visible characters of "Go go!"; the space and the newline add none.
    EXPECT_EQ(s.triangles,
              12u + 2u * 2 * 3 + vehicleTriangles(0) + vehicleTriangles(3) + 2u + 2u * 5);

    rt.find("Canvas")->setActive(false);
    terrain.object().setActive(false);
    // Box, car and wreck remain: switching off the canvas removes both panel and label.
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
        // Has neither collider nor controller, so its wheels can only be placed from the
        // renderer's size.
        mesh("Shown", MeshKind::Vehicle).size = size;
    }
    // All four roots get the same offset, turned pose, so each pair can be compared directly in
    // world space and a mistake in combining the transforms would show.
    for (size_t i = 0; i < rt.activeScene().rootCount(); ++i) {
        Transform& t = rt.activeScene().root(i)->transform();
        t.localPosition = {3, 1, -2};
        t.setLocalEulerAngles({0, 40, 5});
    }
    rt.frame();
    render::RenderQueue q;
    q.collect(rt, {100, 100});
    // The queue keeps creation order, car then shown for each chassis, which the indices 2k and 2k
    // + 1 below rely on.
    ASSERT_EQ(q.meshes.size(), 4u);
    for (size_t k = 0; k < 2; ++k) {
        const render::MeshItem &car = q.meshes[2 * k], &shown = q.meshes[2 * k + 1];
        // The car carries wheel poses and the other does not, so the comparison really covers two
        // separate ways of placing wheels.
        ASSERT_TRUE(car.wheels && !shown.wheels && shown.isVehicle());
        for (int w = 0; w < render::VehicleModel::kWheels; ++w) {
            const glm::mat4 a = car.wheelMatrix(w), b = shown.wheelMatrix(w);
            // Comparing all four columns covers orientation as well as position.
            for (int c = 0; c < 4; ++c)
                EXPECT_LT(glm::distance(a[c], b[c]), 1e-5f) << k << ": wheel " << w;
            // Below the chassis, inside its footprint.
            const glm::vec3 local(glm::inverse(car.world) * b[3]);
            // In chassis space the body spans half its size each way: for the first chassis the
            // wheel centre must be below -0.5, within 0.9 sideways and within 2 lengthwise.
            EXPECT_LT(local.y, -chassis[k].y / 2) << k << ": wheel " << w;
            EXPECT_LT(std::abs(local.x), chassis[k].x / 2) << k << ": wheel " << w;
            EXPECT_LT(std::abs(local.z), chassis[k].z / 2) << k << ": wheel " << w;
        }
    }
    // The bigger chassis stands on a wider, longer wheelbase.
    auto onChassis = [&](size_t i) {
        // Undoes the vehicle's own transform, leaving wheel 0's offset from the chassis centre.
        return glm::vec3(glm::inverse(q.meshes[i].world) * q.meshes[i].wheelMatrix(0)[3]);
    };
    // Items 1 and 3 are the vehicles without a controller, one of each size.
    const glm::vec3 small = onChassis(1), big = onChassis(3);
    EXPECT_GT(std::abs(big.x), std::abs(small.x) + 0.1f);
    EXPECT_GT(std::abs(big.z), std::abs(small.z) + 0.1f);
}

// Weather and effects come from their components, whatever their objects are called.
TEST_F(NullRendererTest, SeesWeatherAndEffectsByTheirComponentsNotTheirNames) {
    // One queue is collected three times, so each collect has to replace the earlier results, not
    // add to them.
    render::RenderQueue q;
    SceneObject& sky = rt.createObject("Sky");
    sky.addComponent<render::Weather>().kind = render::WeatherKind::Snow;
    sky.setActive(false);
    rt.createObject("Air").addComponent<render::Weather>();  // haze
    rt.createObject("Snow");                                 // a name alone is nothing
    rt.createObject("CrashParticles");
    auto& spray = rt.createObject("Dust").addComponent<render::ParticleEffect>();
    // The kind contradicts the object's name "Dust", and the kind must win.
    spray.kind = ParticleKind::Splash;
    rt.createObject("Idle").addComponent<render::ParticleEffect>().setEnabled(false);
    SceneObject& holder = rt.createObject("LevelEnd");
    SceneObject& party = rt.createObject("Party", &holder);
    party.transform().localPosition = {1, 2, 3};
    // The kind is left at its default, which is Confetti. The effect starts hidden through its
    // inactive parent.
    auto& confetti = party.addComponent<render::ParticleEffect>();
    holder.setActive(false);
    rt.createObject("Panel").addComponent<ui::BackdropPanel>().object().setActive(false);
    rt.frame();
    q.collect(rt, {100, 100});
    EXPECT_FALSE(q.snow);
    EXPECT_FALSE(q.backdrop);
    // Only the spray is left: the idle effect is disabled and the confetti's parent is inactive.
    ASSERT_EQ(q.effects.size(), 1u);
    EXPECT_EQ(q.effects[0].effect, &spray);
    EXPECT_EQ(q.effects[0].kind, ParticleKind::Splash);

    sky.setActive(true);
    holder.setActive(true);
    // Renaming must change nothing about how the effect is found.
    party.setName("Renamed");
    rt.find("Panel")->setActive(true);
    q.collect(rt, {100, 100});
    EXPECT_TRUE(q.snow);
    EXPECT_TRUE(q.backdrop);
    ASSERT_EQ(q.effects.size(), 2u);
    EXPECT_EQ(q.effects[1].effect, &confetti);
    EXPECT_EQ(q.effects[1].kind, ParticleKind::Confetti);
    // The parent stands at the origin, so the local position is also the world position.
    EXPECT_EQ(q.effects[1].position, glm::vec3(1, 2, 3));

    // Disabling the component is enough; its object stays active.
    sky.getComponent<render::Weather>()->setEnabled(false);
    q.collect(rt, {100, 100});
    EXPECT_FALSE(q.snow);
}

// A car's wheels are drawn where it publishes them, and at rest on its chassis while it does not.
TEST_F(NullRendererTest, DrawsACarsWheelsFromThePosesItPublishes) {
    MeshRenderer& car = mesh("Car", MeshKind::Box);
    car.object().transform().localPosition = {5, 1, 2};
    auto& wheels = car.object().addComponent<WheelPoses>();
    wheels.chassis = {2.2f, 1.4f, 5.2f};  // not the renderer's size: the wheels hang from this
    // Advances one frame and tells whether the renderer found anything new to draw.
    auto frame = [&] {
        rt.frame();
        return null.drawIfChanged(rt, {100, 100});
    };
    ASSERT_TRUE(frame());
    render::RenderQueue q;
    q.collect(rt, {100, 100});
    ASSERT_EQ(q.meshes.size(), 1u);
    ASSERT_TRUE(q.meshes[0].isVehicle()) << "a box with wheels is drawn as a vehicle";
    // Nothing is published yet, so each wheel sits at its resting offset from the car. The car is
    // not rotated, which is why the two can simply be added.
    for (int w = 0; w < WheelPoses::kWheels; ++w)
        EXPECT_EQ(glm::vec3(q.meshes[0].wheelMatrix(w)[3]),
                  glm::vec3(5, 1, 2) + WheelPoses::resting(wheels.chassis, w));

    // Every wheel gets its own x (0, 10, 20, 30) and its own turn (0 to 0.9 radians), so wheels
    // taken in the wrong order would not match.
    std::array<WheelPose, WheelPoses::kWheels> poses;
    for (int w = 0; w < WheelPoses::kWheels; ++w)
        poses[static_cast<size_t>(w)] = {
            glm::vec3(10.0f * static_cast<float>(w), -3, 7),
            glm::angleAxis(0.3f * static_cast<float>(w), glm::vec3(1, 0, 0))};
    // Filling the optional switches the wheels from the resting places to these poses, which are
    // world positions: the car's own (5, 1, 2) is not added.
    wheels.poses = poses;
    EXPECT_TRUE(frame()) << "the wheels moved";
    q.collect(rt, {100, 100});
    for (int w = 0; w < WheelPoses::kWheels; ++w) {
        const glm::mat4 m = q.meshes[0].wheelMatrix(w);
        EXPECT_EQ(glm::vec3(m[3]), poses[static_cast<size_t>(w)].position) << w;
        // A turn about x leaves the x axis where it was, so the y axis is used to see the
        // rotation.
        const glm::vec3 axle = glm::mat3(m) * glm::vec3(0, 1, 0);
        const glm::vec3 want = poses[static_cast<size_t>(w)].rotation * glm::vec3(0, 1, 0);
        EXPECT_LT(glm::distance(axle, want), 1e-5f) << w;
    }
    // The same poses again must not count as a change.
    EXPECT_FALSE(frame());
    (*wheels.poses)[3].rotation = glm::angleAxis(2.0f, glm::vec3(1, 0, 0));
    EXPECT_TRUE(frame()) << "one wheel turned on";
}

// Blob shadows lie on whatever ground the probe reports below each marked mesh.
TEST_F(NullRendererTest, BlobShadowsFollowTheGroundProbe) {
    MeshRenderer& box = mesh("Crate", MeshKind::Box);
    box.size = {2, 1, 2};
    box.object().transform().localPosition = {3, 4, -1};
    box.object().addComponent<render::BlobShadow>();
    mesh("Player", MeshKind::Box).object().setTag("Player");  // neither name nor tag casts one
    rt.frame();
    render::RenderQueue q;
    q.collect(rt, {100, 100});

    glm::vec3 asked{0.0f};
    float reach = 0;
    auto groundAt = [&](std::optional<render::GroundHit> hit) {
        // `hit` is captured by copy because it is a parameter of the outer lambda and is gone by
        // the time the probe is called; asked and reach outlive it and are captured by reference.
        return [&, hit](glm::vec3 from, float r) {
            asked = from;
            reach = r;
            return hit;
        };
    };
    const glm::vec3 slope = glm::normalize(glm::vec3(0.3f, 1, 0));
    auto blobs = q.shadowBlobs(groundAt(render::GroundHit{{3, 1, -1}, slope, 2.95f}));
    ASSERT_EQ(blobs.size(), 1u);
    // The crate is 1 high and centred at y = 4, so its underside is at 3.5 and the probe starts
    // 0.05 below that, at 3.45.
    EXPECT_LT(glm::distance(asked, glm::vec3(3, 3.45f, -1)), 1e-5f) << "from just under the mesh";
    EXPECT_GT(reach, 0.0f);
    EXPECT_EQ(blobs[0].centre, glm::vec3(3, 1, -1));
    EXPECT_EQ(blobs[0].normal, slope);
    const float near = blobs[0].strength;

    blobs = q.shadowBlobs(groundAt(render::GroundHit{{3, -3, -1}, {0, 1, 0}, 6.45f}));
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_LT(blobs[0].strength, near * 0.7f) << "fainter from higher up";
    // A shadow that is too faint is left out of the list, not returned with zero strength.
    EXPECT_TRUE(q.shadowBlobs(groundAt(render::GroundHit{{3, -20, -1}, {0, 1, 0}, 23.45f})).empty())
        << "too high to show";
    EXPECT_TRUE(q.shadowBlobs(groundAt(std::nullopt)).empty()) << "over a drop";

    // An empty function differs from a probe that finds nothing: here the shadow is still drawn,
    // at the crate's underside, 4 - 0.5 = 3.5.
    blobs = q.shadowBlobs({});
    ASSERT_EQ(blobs.size(), 1u) << "no probe: at its own feet";
    EXPECT_EQ(blobs[0].centre, glm::vec3(3, 3.5f, -1));
}

// A frame that would come out like the one before is not drawn again; any change that shows is.
TEST_F(NullRendererTest, DrawsAgainOnlyWhenTheFrameWouldLookDifferent) {
    MeshRenderer& box = mesh("Box", MeshKind::Box);
    auto& field =
        mesh("Terrain", MeshKind::Collider).object().addComponent<physics::HeightfieldCollider>();
    field.columns = 3;
    field.rows = 4;
    field.heights.assign(12, 0.0f);
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    auto& label = rt.createObject("Label", &canvas).addComponent<ui::Text>();
    label.text = "Go";
    auto& bar = rt.createObject("Bar", &canvas).addComponent<ui::Image>();
    // A filled image is what makes the fillAmount change below visible.
    bar.imageType = ui::ImageType::Filled;
    SceneObject& effect = rt.createObject("Burst");
    effect.addComponent<render::ParticleEffect>();
    // Kept off until the end, because a running effect would change each frame and spoil the
    // checks for unchanged ones.
    effect.setActive(false);
    // Advances the clock by dt and tells whether a new frame was drawn; a step of 0 stops time.
    auto frame = [&](float dt = 1.0f / 60) {
        rt.frame(dt);
        return null.drawIfChanged(rt, {1280, 720});
    };
    ASSERT_TRUE(frame());
    EXPECT_FALSE(frame());
    // Box, terrain, label and bar. Skipping a frame leaves the earlier counts in place.
    EXPECT_EQ(null.lastFrame().drawCalls, 4u) << "the last frame drawn still counts";

    // The changes pile up on one scene and run in this order, so the bar has to be filled before
    // the last row disables it.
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
        // The second frame shows that the change was remembered once drawn, so each later row
        // starts from a settled frame.
        EXPECT_FALSE(frame()) << c.what << ", once drawn";
    }
    // The runtime is not advanced here, so only the new size can cause the drawing.
    EXPECT_TRUE(null.drawIfChanged(rt, {640, 360})) << "another frame size";

    // An effect moves on by itself while the clock runs, and stands still with it.
    effect.setActive(true);
    EXPECT_TRUE(frame());
    // Nothing was touched since the frame before; the passing time alone makes this one differ.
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
    // Collects the scene afresh and returns the colour the image would be drawn in, with the
    // button's state applied. The queue is searched by graphic, so other items do not matter.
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
    // The button is 200 wide, so 500 to the right of its centre is well outside.
    const glm::vec2 off = on + glm::vec2(500, 0);
    // The checks below mean something only if one point hits the button and the other hits
    // nothing.
    ASSERT_EQ(events.topmostAt(on), &ok);
    ASSERT_EQ(events.topmostAt(off), nullptr);

    events.pointerDown(1, on);
    const Color pressed = colour();
    EXPECT_LT(pressed.r, normal.r * 0.9f);
    // Pressing darkens the colour but leaves its alpha alone.
    EXPECT_EQ(pressed.a, normal.a);
    events.pointerMove(1, off);
    EXPECT_EQ(colour().r, normal.r) << "slid off: letting go would not click";
    events.pointerMove(1, on);
    // Coming back with the same pointer still down presses the widget again.
    EXPECT_EQ(colour().r, pressed.r);
    events.pointerUp(1, on);
    EXPECT_EQ(colour().r, normal.r);

    events.pointerDown(2, off);
    EXPECT_EQ(colour().r, normal.r) << "a press that began elsewhere";
    events.pointerUp(2, off);
    button.interactable = false;
    events.pointerDown(3, on);
    // A press keeps alpha and the disabled look halves it, so alpha tells which of the two was
    // applied.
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
    // The baseline, taken before any key is used.
    const render::RenderStats plain = count();
    // Collects for a frame of the given size and returns the optional ring, which is empty while
    // no focus is shown.
    auto ring = [&](glm::ivec2 pixels) {
        render::RenderQueue q;
        q.collect(rt, pixels);
        return q.focusRing;
    };
    EXPECT_FALSE(ring({1280, 720})) << "no ring before the keys are used";

    scripted.tap(input::Key::Tab);
    // count() runs a frame, which lets the tapped key reach the focus before the drawing is
    // counted.
    const render::RenderStats ringed = count();
    // The ring's cost is declared as a constant that the headless count has to add exactly.
    EXPECT_EQ(ringed.drawCalls, plain.drawCalls + render::FocusRing::kCost.drawCalls);
    EXPECT_EQ(ringed.triangles, plain.triangles + render::FocusRing::kCost.triangles);
    const ui::Rect at = ui::RectTransform::placementOf(ok).screenRect();
    const auto big = ring({2560, 1440});
    ASSERT_TRUE(big);
    // This frame has twice the pixels of 1280 by 720 in each direction, so the widget's screen
    // rectangle doubles.
    EXPECT_EQ(big->rect, (ui::Rect{at.min * 2.0f, at.max * 2.0f})) << "in frame pixels";
    EXPECT_FLOAT_EQ(big->unitPixels, 2.0f);

    scripted.pointerMove({5, 5});
    // Moving the pointer, without a press, takes the ring away and the count returns to the
    // baseline.
    EXPECT_EQ(count().drawCalls, plain.drawCalls);
}

TEST_F(NullRendererTest, HasNoScreenshot) {
    // The call answers with the reason as text, so the exact wording is part of what is checked.
    EXPECT_EQ(null.screenshot("/tmp/x.png"), "this run draws nothing (headless): no screenshot");
}

}  // namespace
