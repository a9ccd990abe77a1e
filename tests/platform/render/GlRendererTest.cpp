// The GL renderer against golden images of small fixture scenes, drawn offscreen.
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <glm/gtc/quaternion.hpp>

#include "GlFixture.h"
#include "GoldenImage.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Weather.h"
#include "platform/runtime/Log.h"
#include "platform/ui/BackdropPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using render::MeshKind;
using render::MeshRenderer;

fs::path shotPath(const std::string& name) {
    return fs::temp_directory_path() / ("dunecrest-render-" + name + ".png");
}

SceneObject& camera(Runtime& rt, glm::vec3 at, glm::vec3 target) {
    SceneObject& o = rt.createObject("Camera");
    o.transform().localPosition = at;
    o.transform().lookAt(target);
    o.addComponent<render::Camera>();
    return o;
}

MeshRenderer& mesh(Runtime& rt, const std::string& name, MeshKind kind, glm::vec3 at,
                   glm::vec3 size, std::vector<std::string> materials) {
    SceneObject& o = rt.createObject(name);
    o.transform().localPosition = at;
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = kind;
    r.size = size;
    r.setMaterials(std::move(materials));
    return r;
}

ui::RectTransform& rect(SceneObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pos,
                        glm::vec2 size) {
    auto& t = o.addComponent<ui::RectTransform>();
    t.anchorMin = anchorMin;
    t.anchorMax = anchorMax;
    t.anchoredPosition = pos;
    t.sizeDelta = size;
    return t;
}

ui::Image& image(Runtime& rt, SceneObject& parent, const std::string& name, glm::vec2 pos,
                 glm::vec2 size, Color color, const std::string& sprite = "") {
    SceneObject& o = rt.createObject(name, &parent);
    rect(o, glm::vec2(0.5f), glm::vec2(0.5f), pos, size);
    auto& i = o.addComponent<ui::Image>();
    i.color = color;
    i.sprite.name = sprite;
    return i;
}

class GlRendererTest : public rendertest::GlFixture {
protected:
    void expectGolden(const std::string& name) {
        const fs::path shot = shotPath(name);
        ASSERT_EQ(renderer->screenshot(shot), "");
        EXPECT_EQ(rendertest::compareWithGolden(shot, name), "");
    }
    Runtime rt;
};

void litBoxScene(Runtime& rt) {
    camera(rt, {0, 2.5f, -6}, {0, 0.6f, 0});
    mesh(rt, "Ground", MeshKind::Plane, {0, 0, 0}, {400, 1, 400}, {"sand"});
    MeshRenderer& box = mesh(rt, "Box", MeshKind::Box, {0, 0.6f, 0}, glm::vec3(1.2f), {"barrier"});
    box.object().transform().setLocalEulerAngles({0, 35, 0});
    MeshRenderer& coin =
        mesh(rt, "Coin", MeshKind::Cylinder, {1.8f, 0.9f, 0.5f}, {0.9f, 0.12f, 0.9f}, {"coin"});
    coin.object().transform().setLocalEulerAngles({90, 0, 0});
    mesh(rt, "Ball", MeshKind::Sphere, {-1.6f, 0.5f, 1.0f}, glm::vec3(1.0f), {"no_such_material"});
    mesh(rt, "Pool", MeshKind::Plane, {-2.2f, 0.03f, -1.5f}, {1.6f, 1, 1.6f}, {"water"});
    for (float z : {30.0f, 120.0f, 300.0f})
        mesh(rt, "Far", MeshKind::Box, {z / 10, 4, z}, glm::vec3(8), {"rock"});
}

TEST_F(GlRendererTest, LitBoxOnSandFadesIntoTheHaze) {
    litBoxScene(rt);
    drawFrames(rt, {240, 160});
    // Sky, six meshes (one far rock lies outside the view or not: all three are ahead).
    EXPECT_GE(renderer->lastFrame().drawCalls, 7u);
    EXPECT_GT(renderer->lastFrame().triangles, 100u);
    expectGolden("lit_box_fog");
}

// A frame of the window's own size is drawn straight into it and shot from there, the same
// picture; an unchanged frame is not drawn again and stays there to be shot.
class GlIntoWindowTest : public GlRendererTest {
protected:
    glm::ivec2 windowSize() const override { return {240, 160}; }
};

TEST_F(GlIntoWindowTest, DrawsTheSamePictureStraightIntoTheWindow) {
    litBoxScene(rt);
    drawFrames(rt, {240, 160});
    expectGolden("lit_box_fog");
    rt.frame();
    EXPECT_FALSE(renderer->drawIfChanged(rt, {240, 160}));
    expectGolden("lit_box_fog");
    rt.find("Box")->transform().localPosition.x += 0.5f;
    rt.frame();
    EXPECT_TRUE(renderer->drawIfChanged(rt, {240, 160}));
}

bool softwareRasteriser(const render::gl::GlRenderer& r) {
    return r.driverName().find("llvmpipe") != std::string::npos;
}

std::vector<unsigned char> picture(const fs::path& shot) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    std::vector<unsigned char> rgb(px, px + (px ? static_cast<size_t>(w) * h * 3 : 0));
    stbi_image_free(px);
    return rgb;
}

// In a still menu only the pulsing card changes: a software rasteriser draws just its part of
// the window over the frame before, and the picture is the one a whole frame gives, pixel for
// pixel, while the card grows and when it shrinks back off what it covered.
TEST_F(GlIntoWindowTest, APulsingCardRedrawsOnlyItsPartAndTheSamePicture) {
    if (!softwareRasteriser(*renderer)) GTEST_SKIP() << "a hardware driver draws whole frames";
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>().referenceResolution = {240, 160};
    image(rt, canvas, "Paper", {0, 0}, {240, 160}, {0.3f, 0.25f, 0.2f, 1});
    image(rt, canvas, "Other", {60, 0}, {70, 50}, {1, 1, 1, 1}, "ui/mode_snow");
    ui::Image& card =
        image(rt, canvas, "Card", {-50, 10}, {80, 50}, {1, 1, 1, 1}, "ui/mode_desert");
    SceneObject& label = rt.createObject("Label", &card.object());
    rect(label, glm::vec2(0.5f), glm::vec2(0.5f), {0, -20}, {90, 24});
    auto& text = label.addComponent<ui::Text>();
    text.text = "Desert";
    text.fontSize = 14;
    text.alignment = ui::TextAlignment::MiddleCenter;
    drawFrames(rt, {240, 160});

    auto drawnWhenDue = [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end)
            if (renderer->drawIfChanged(rt, {240, 160})) return true;
        return false;
    };
    auto& cardRect = *card.object().getComponent<ui::RectTransform>();
    cardRect.sizeDelta = {84, 53};
    rt.frame();
    ASSERT_TRUE(drawnWhenDue());
    EXPECT_EQ(renderer->lastFrame().pixels, 240u * 160u) << "the first such frame is whole";

    for (glm::vec2 size : {glm::vec2(90, 56), glm::vec2(80, 50), glm::vec2(72, 45)}) {
        SCOPED_TRACE(testing::Message() << "card " << size.x << "x" << size.y);
        cardRect.sizeDelta = size;
        rt.frame();
        ASSERT_TRUE(drawnWhenDue());
        EXPECT_LT(renderer->lastFrame().pixels, 240u * 160u / 3);
        ASSERT_EQ(renderer->screenshot(shotPath("part")), "");
        renderer->draw(rt, {240, 160});
        EXPECT_EQ(renderer->lastFrame().pixels, 240u * 160u);
        ASSERT_EQ(renderer->screenshot(shotPath("whole")), "");
        const auto part = picture(shotPath("part"));
        ASSERT_FALSE(part.empty());
        EXPECT_TRUE(part == picture(shotPath("whole")));
    }
}

// A software rasteriser draws a menu whose interface alone moves at most 15 times a second,
// fewer when much of the window changes; the last step of a move still shows once its time
// comes, and a moving 3D scene draws every frame.
TEST_F(GlRendererTest, AnInterfaceThatAloneMovesIsDrawnAtAPaceItsSizeAllows) {
    if (!softwareRasteriser(*renderer)) GTEST_SKIP() << "a hardware driver draws every frame";
    struct Case {
        const char* name;
        glm::ivec2 frame;
        int most;  // frames drawn in 300 ms
    };
    for (const Case& c : {Case{"a small frame: 15 a second", {200, 120}, 6},
                          Case{"a whole large frame: 8 a second", {1280, 720}, 4}}) {
        SCOPED_TRACE(c.name);
        Runtime menu;
        SceneObject& canvas = menu.createObject("Canvas");
        canvas.addComponent<ui::Canvas>().referenceResolution = glm::vec2(c.frame);
        ui::Image& fade = image(menu, canvas, "Fade", {0, 0}, glm::vec2(c.frame), {0, 0, 0, 0.5f});
        drawFrames(menu, c.frame);
        auto step = [&] {
            fade.color.a = fade.color.a > 0.5f ? 0.3f : 0.7f;
            menu.frame();
            return renderer->drawIfChanged(menu, c.frame);
        };
        int drawn = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) drawn += step();
        EXPECT_GE(drawn, 1);
        EXPECT_LE(drawn, c.most);

        while (!step()) {
        }
        EXPECT_FALSE(step()) << "too soon after the last";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(renderer->drawIfChanged(menu, c.frame)) << "the step that came between frames";
        EXPECT_FALSE(renderer->drawIfChanged(menu, c.frame));
    }

    camera(rt, {0, 2.5f, -6}, {0, 0.6f, 0});
    Transform& box = mesh(rt, "Box", MeshKind::Box, {0, 0.6f, 0}, glm::vec3(1.2f), {"barrier"})
                         .object()
                         .transform();
    drawFrames(rt, {64, 48});
    int drawn = 0;
    for (int i = 0; i < 10; ++i) {
        box.localPosition.x += 0.05f;
        rt.frame();
        drawn += renderer->drawIfChanged(rt, {64, 48});
    }
    EXPECT_EQ(drawn, 10);
}

// A sprite that is not there is a note; one that is there but damaged is an error naming the
// file. Either way a plain panel is drawn.
TEST_F(GlRendererTest, ADamagedSpriteIsAnErrorNamingTheFile) {
    const fs::path assets =
        fs::temp_directory_path() / ("dunecrest-sprites-" + std::to_string(::getpid()));
    fs::create_directories(assets / "sprites");
    std::ofstream(assets / "sprites" / "damaged.png") << "\x89PNG\r\n\x1a\nnot really";
    renderer = std::make_unique<render::gl::GlRenderer>(window, assets);
    ASSERT_TRUE(renderer->ready());
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    image(rt, canvas, "Damaged", {0, 0}, {40, 40}, {1, 1, 1, 1}, "damaged");
    image(rt, canvas, "Missing", {50, 0}, {40, 40}, {1, 1, 1, 1}, "missing");
    LogCapture log;
    drawFrames(rt, {64, 64});
    fs::remove_all(assets);
    size_t damaged = 0, missing = 0;
    for (const auto& line : log.lines()) {
        if (line.text.find("damaged.png: cannot be read as a PNG") != std::string::npos &&
            line.level == LogLevel::Error)
            ++damaged;
        if (line.text.find("missing.png: no such sprite") != std::string::npos &&
            line.level == LogLevel::Info)
            ++missing;
    }
    EXPECT_EQ(damaged, 1u);
    EXPECT_EQ(missing, 1u);
}

TEST_F(GlRendererTest, CanvasDrawsPanelsFillsAndText) {
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>().referenceResolution = {240, 160};
    image(rt, canvas, "Backdrop", {0, 0}, {220, 140}, {0.12f, 0.2f, 0.35f, 1});
    image(rt, canvas, "Missing", {-70, 30}, {70, 50}, {1.0f, 0.55f, 0.1f, 1}, "fixture/none");
    ui::Image& radial = image(rt, canvas, "Radial", {0, 30}, {56, 56}, {0.3f, 0.9f, 0.4f, 1});
    radial.imageType = ui::ImageType::Filled;
    radial.fillMethod = ui::FillMethod::Radial360;
    radial.fillOrigin = 2;
    radial.fillAmount = 0.62f;
    ui::Image& bar = image(rt, canvas, "Bar", {0, -20}, {200, 14}, {0.95f, 0.85f, 0.2f, 1});
    bar.imageType = ui::ImageType::Filled;
    bar.fillMethod = ui::FillMethod::Horizontal;
    bar.fillAmount = 0.4f;
    ui::Image& half = image(rt, canvas, "Half", {70, 30}, {56, 56}, {0.9f, 0.3f, 0.8f, 1});
    half.imageType = ui::ImageType::Filled;
    half.fillMethod = ui::FillMethod::Radial180;
    half.fillAmount = 0.5f;
    ui::Image& off = image(rt, canvas, "Disabled", {-70, -48}, {60, 20}, {0.9f, 0.2f, 0.2f, 1});
    off.object().addComponent<ui::Button>().interactable = false;
    ui::Image& faded = image(rt, canvas, "Faded", {70, -48}, {60, 20}, {0.9f, 0.2f, 0.2f, 1});
    faded.object().addComponent<ui::CanvasGroup>().alpha = 0.4f;
    SceneObject& label = rt.createObject("Label", &canvas);
    rect(label, glm::vec2(0.5f), glm::vec2(0.5f), {0, -48}, {90, 30});
    auto& text = label.addComponent<ui::Text>();
    text.text = "Dune 42";
    text.fontSize = 16;
    text.alignment = ui::TextAlignment::MiddleCenter;

    drawFrames(rt, {240, 160});
    expectGolden("canvas_fill_text");
}

// Text is drawn with a dark rim that lifts light words off snow and sand; round dark words the
// same rim reads as a blurred double (the consent form's text looked bold and smeared).
TEST_F(GlRendererTest, DarkTextIsCrispAndLightTextKeepsItsRim) {
    struct Row {
        int mark = 0;    // pixels off the paper across the middle of the stroke
        int darker = 0;  // of those, darker than the paper
    };
    auto drawL = [&](Color ink, Color paper) {
        Runtime scene;
        SceneObject& canvas = scene.createObject("Canvas");
        canvas.addComponent<ui::Canvas>().referenceResolution = {120, 80};
        image(scene, canvas, "Paper", {0, 0}, {120, 80}, paper);
        SceneObject& label = scene.createObject("Label", &canvas);
        rect(label, glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {120, 80});
        auto& text = label.addComponent<ui::Text>();
        text.text = "l";
        text.fontSize = 48;
        text.alignment = ui::TextAlignment::MiddleCenter;
        text.color = ink;
        drawFrames(scene, {120, 80});
        Row row;
        const fs::path shot = shotPath("text-rim");
        EXPECT_EQ(renderer->screenshot(shot), "");
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 1);
        if (!px) return row;
        const int background = static_cast<int>(paper.r * 255 + 0.5f);
        for (int x = 0; x < w; ++x) {
            const int v = px[(h / 2) * w + x];
            row.mark += std::abs(v - background) > 12;
            row.darker += v < background - 12;
        }
        stbi_image_free(px);
        return row;
    };
    const Row light = drawL({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
    const Row dark = drawL({0.1f, 0.1f, 0.12f, 1}, {1, 1, 1, 1});
    const int stroke = light.mark - light.darker;
    ASSERT_GT(stroke, 2) << "no stroke drawn";
    EXPECT_GT(light.darker, 0) << "light text keeps its rim";
    EXPECT_LE(dark.mark, stroke + 2) << "dark text is as wide as its stroke, without a halo";
}

TEST_F(GlRendererTest, FourVehicleModelsStandOnTheirWheels) {
    LogCapture quiet;  // the cars have no physics world here, and say so
    camera(rt, {-7, 4.5f, 7}, {0, 0.2f, 0});
    mesh(rt, "Ground", MeshKind::Plane, {0, -1.15f, 0}, {200, 1, 200}, {"sand"});
    const char* colours[] = {"car_color_0", "car_color_1", "car_color_2", "car_color_3"};
    for (int m = 0; m < 4; ++m) {
        MeshRenderer& car = mesh(rt, "Car", MeshKind::Box, {-4.5f + 3.0f * m, 0, 0},
                                 {1.8f, 1.0f, 4.0f}, {"car_base", colours[m]});
        car.model = m;
        car.object().addComponent<render::BlobShadow>();
        car.object().addComponent<vehicle::CarController>();
    }
    drawFrames(rt, {320, 160});
    expectGolden("vehicle_models");
}

// Cars that are only drawn: a wreck with its own windows and tyres, and a showroom car whose
// two materials leave the windows and tyres to "glass" and "tyre".
TEST_F(GlRendererTest, StandingVehiclesAreDrawnOnTheirWheels) {
    camera(rt, {-2.8f, 1.2f, 6.8f}, {0, -0.4f, 0});
    mesh(rt, "Ground", MeshKind::Plane, {0, -1.15f, 0}, {200, 1, 200}, {"sand"});
    MeshRenderer& wreck = mesh(rt, "Wreck", MeshKind::Vehicle, {-1.6f, 0, 0}, {1.8f, 1.0f, 4.0f},
                               {"wreck", "wreck_paint", "wreck_glass", "wreck_tyre"});
    wreck.model = 1;
    MeshRenderer& shown = mesh(rt, "Showroom", MeshKind::Vehicle, {1.6f, 0, 0}, {1.8f, 1.0f, 4.0f},
                               {"car_base", "car_color_2"});
    shown.model = 3;
    for (MeshRenderer* r : {&wreck, &shown})
        r->object().addComponent<render::BlobShadow>();  // shadows at the wheels
    drawFrames(rt, {240, 160});
    // Sky, ground, the two vehicles' body groups and wheels, their shadows.
    EXPECT_GE(renderer->lastFrame().drawCalls, 1u + 1u + 2u * 7u);
    expectGolden("standing_vehicles");
}

TEST_F(GlRendererTest, EffectsPlayWhileTheirObjectsAreActive) {
    camera(rt, {0, 3, -9}, {0, 2, 0});
    mesh(rt, "Ground", MeshKind::Plane, {0, 0, 0}, {100, 1, 100}, {"sand"});
    SceneObject& finish = rt.createObject("Finish");
    finish.transform().localPosition = {-2, 0, 0};
    finish.addComponent<render::ParticleEffect>().kind = render::ParticleKind::Confetti;
    SceneObject& crash = rt.createObject("Crash");
    crash.transform().localPosition = {2, 0, 0};
    crash.addComponent<render::ParticleEffect>().kind = render::ParticleKind::Splash;
    drawFrames(rt, {200, 120}, 20);
    const auto bursting = renderer->lastFrame();
    ASSERT_EQ(renderer->screenshot(shotPath("effects")), "");

    finish.setActive(false);
    crash.setActive(false);
    // Sparks in the air are drawn on though nothing else moves, until the last has faded.
    int drawn = 0;
    for (int f = 0; f < 200; ++f) {
        rt.frame();
        drawn += renderer->drawIfChanged(rt, {200, 120});
    }
    EXPECT_GT(drawn, 30);
    EXPECT_LT(drawn, 200);
    rt.frame();
    EXPECT_FALSE(renderer->drawIfChanged(rt, {200, 120})) << "every particle has faded by now";
    drawFrames(rt, {200, 120});
    const auto calm = renderer->lastFrame();
    EXPECT_EQ(bursting.drawCalls, calm.drawCalls + 1) << "one batch of particles";
    EXPECT_GE(bursting.triangles, calm.triangles + 2 * 200) << "two bursts of small quads";

    rt.createObject("Sky").addComponent<render::Weather>().kind = render::WeatherKind::Snow;
    drawFrames(rt, {200, 120}, 2);
    EXPECT_EQ(renderer->lastFrame().drawCalls, calm.drawCalls + 1) << "falling snow";
    EXPECT_GT(renderer->lastFrame().triangles, calm.triangles + 1000);
}

// On a software rasteriser the moving scene behind a backdrop panel is drawn at half
// resolution and at most 15 times a second; without the panel every change is drawn.
// The keyboard focus: a bright ring a few pixels outside the widget, a dark one round that.
TEST_F(GlRendererTest, TheFocusRingFramesTheFocusedWidget) {
    input::ScriptedInput scripted;
    input::Input in{rt, scripted};
    ui::EventSystem events(rt);
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>().referenceResolution = {240, 160};
    image(rt, canvas, "Paper", {0, 0}, {240, 160}, {0.5f, 0.5f, 0.5f, 1});
    image(rt, canvas, "Ok", {0, 0}, {80, 40}, {0.2f, 0.3f, 0.8f, 1})
        .object()
        .addComponent<ui::Button>();
    // Across the middle row, left of the button (x 80..160): what each pixel is.
    auto row = [&] {
        drawFrames(rt, {240, 160});
        const fs::path shot = shotPath("focus-ring");
        EXPECT_EQ(renderer->screenshot(shot), "");
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
        std::string out;
        for (int x = 68; x < 82 && px; ++x) {
            const unsigned char* p = px + 3 * ((h / 2) * w + x);
            out += p[0] > 200 && p[1] > 150 && p[2] < 100 ? 'B'  // bright
                   : p[0] < 60 && p[1] < 60 && p[2] < 60  ? 'D'  // dark
                   : p[2] > 150                           ? 'W'  // the widget
                                                          : '.';                           // the paper
        }
        stbi_image_free(px);
        return out;
    };
    EXPECT_EQ(row(), "............WW") << "no ring without the keys";
    scripted.tap(input::Key::Tab);
    EXPECT_EQ(row(), "....DDBBB...WW");
}

TEST_F(GlRendererTest, TheSceneBehindABackdropPanelIsDrawnAtMostFifteenTimesASecond) {
    if (renderer->driverName().find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "a hardware driver draws every frame: " << renderer->driverName();
    camera(rt, {0, 2.5f, -6}, {0, 0.6f, 0});
    Transform& box = mesh(rt, "Box", MeshKind::Box, {0, 0.6f, 0}, glm::vec3(1.2f), {"barrier"})
                         .object()
                         .transform();
    SceneObject& panel = rt.createObject("Panel");
    panel.addComponent<ui::BackdropPanel>();
    auto moved = [&] {
        box.localPosition.x += 0.1f;
        rt.frame();
        return renderer->drawIfChanged(rt, {64, 48});
    };
    // Frames drawn while the box moves on every game frame for 0.3 s.
    auto drawnIn300ms = [&] {
        int drawn = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) drawn += moved();
        return drawn;
    };
    moved();  // the first frame compiles the shaders
    const int behindPanel = drawnIn300ms();
    EXPECT_GE(behindPanel, 2);
    EXPECT_LE(behindPanel, 6);
    ASSERT_EQ(renderer->screenshot(shotPath("backdrop")), "");

    panel.setActive(false);
    EXPECT_GT(drawnIn300ms(), 2 * behindPanel);
}

// While frames take too long, a software rasteriser draws the scene smaller and stretches it
// over the frame; the interface stays at the frame's size, and a screenshot's frame, like a
// fixed full scale, is the very picture frames that keep up give.
TEST_F(GlRendererTest, SlowFramesShrinkTheSceneButNotTheInterfaceNorAScreenshot) {
    if (!softwareRasteriser(*renderer)) GTEST_SKIP() << "a hardware driver draws in full";
    const glm::ivec2 pixels{240, 160};
    litBoxScene(rt);
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>().referenceResolution = {240, 160};
    image(rt, canvas, "Card", {-80, 50}, {60, 40}, {0.3f, 0.25f, 0.2f, 1});
    image(rt, canvas, "Icon", {-80, 50}, {40, 30}, {1, 1, 1, 1}, "ui/mode_snow");
    auto shoot = [&](const std::string& name) {
        drawFrames(rt, pixels);
        const fs::path shot = shotPath(name);
        EXPECT_EQ(renderer->screenshot(shot), "");
        return picture(shot);
    };
    const std::vector<unsigned char> full = shoot("scale-full");
    auto slowFrames = [&] {
        for (int f = 0; f < 60; ++f) renderer->frameTook(40.0f);
    };
    slowFrames();
    ASSERT_LT(renderer->sceneScale(), 1.0f);
    const std::vector<unsigned char> smaller = shoot("scale-smaller");
    ASSERT_EQ(smaller.size(), full.size());
    // The card covers x 10..70, y 10..50 of the frame (top down).
    auto card = [&](const std::vector<unsigned char>& px) {
        std::vector<unsigned char> out;
        for (int y = 12; y < 48; ++y)
            out.insert(out.end(), px.begin() + (y * pixels.x + 12) * 3,
                       px.begin() + (y * pixels.x + 68) * 3);
        return out;
    };
    EXPECT_NE(smaller, full);
    EXPECT_EQ(card(smaller), card(full));

    renderer->drawNextInFull();
    EXPECT_EQ(shoot("scale-screenshot"), full);
    EXPECT_EQ(shoot("scale-after-screenshot"), smaller);

    renderer->setSceneScale(1.0f);
    slowFrames();
    EXPECT_EQ(renderer->sceneScale(), 1.0f);
    EXPECT_EQ(shoot("scale-fixed"), full);
}

TEST_F(GlRendererTest, ScreenshotNeedsAFrameAndWritesThePng) {
    const fs::path shot = shotPath("early");
    fs::remove(shot);
    EXPECT_NE(renderer->screenshot(shot), "");
    EXPECT_FALSE(fs::exists(shot));
    drawFrames(rt, {32, 24});
    EXPECT_EQ(renderer->screenshot(shot), "");
    EXPECT_GT(fs::file_size(shot), 0u);
    EXPECT_NE(renderer->screenshot("/proc/no/such/dir/x.png"), "");
}

// The start-up and loading screens have no camera: what shows round their interface is the
// game's background, the colour the window opened in, not the desert's haze.
TEST_F(GlRendererTest, AFrameWithoutACameraShowsTheBackground) {
    renderer->setBackground({0.2f, 0.13f, 0.08f, 1});
    auto corner = [&](Runtime& scene) {
        drawFrames(scene, {32, 24});
        const fs::path shot = shotPath("background");
        EXPECT_EQ(renderer->screenshot(shot), "");
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
        std::array<int, 3> rgb{-1, -1, -1};
        if (px) rgb = {px[0], px[1], px[2]};
        stbi_image_free(px);
        return rgb;
    };
    EXPECT_EQ(corner(rt), (std::array<int, 3>{51, 33, 20}));
    camera(rt, {0, 2, -6}, {0, 2, 0});
    EXPECT_NE(corner(rt), (std::array<int, 3>{51, 33, 20})) << "a camera's frame shows its sky";
}

// The GL frame holds what the null renderer counts, plus its own sky, shadows and effects.
TEST_F(GlRendererTest, CountsAtLeastWhatTheNullRendererCounts) {
    camera(rt, {0, 3, -8}, {0, 0, 0});
    mesh(rt, "Box", MeshKind::Box, {0, 0.5f, 0}, glm::vec3(1), {"rock"});
    mesh(rt, "Ball", MeshKind::Sphere, {2, 0.5f, 0}, glm::vec3(1), {"rock"});
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    image(rt, canvas, "Panel", {0, 0}, {100, 40}, {1, 1, 1, 1});
    drawFrames(rt, {64, 48});
    render::NullRenderer null;
    null.draw(rt, {64, 48});
    const auto gl = renderer->lastFrame(), counted = null.lastFrame();
    EXPECT_EQ(gl.drawCalls, counted.drawCalls + 1) << "the sky is the one extra here";
    EXPECT_EQ(gl.triangles, counted.triangles + 1);
}

}  // namespace

namespace {

// Scene A: two meshes and three sprites (one of them missing); B: one mesh and one sprite.
void sceneA(Runtime& rt) {
    camera(rt, {0, 3, -8}, {0, 0, 0});
    mesh(rt, "Box", MeshKind::Box, {0, 0.5f, 0}, glm::vec3(1), {"rock"});
    mesh(rt, "Ball", MeshKind::Sphere, {2, 0.5f, 0}, glm::vec3(1), {"rock"});
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    image(rt, canvas, "Back", {-20, 0}, {16, 16}, {1, 1, 1, 1}, "ui/back");
    image(rt, canvas, "Button", {0, 0}, {16, 16}, {1, 1, 1, 1}, "ui/button");
    image(rt, canvas, "Missing", {20, 0}, {16, 16}, {1, 1, 1, 1}, "no_such_sprite");
}

ui::Image& sceneB(Runtime& rt) {
    camera(rt, {0, 3, -8}, {0, 0, 0});
    mesh(rt, "Wide", MeshKind::Box, {0, 0.5f, 0}, {3, 1, 1}, {"rock"});
    SceneObject& canvas = rt.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    return image(rt, canvas, "Bar", {0, 0}, {30, 10}, {1, 1, 1, 1}, "ui/bar");
}

}  // namespace

// What one scene drew is let go once the next one is on screen, so scenes do not pile up; and
// within a scene nothing is let go just because it is hidden for a while.
TEST_F(GlRendererTest, AfterASceneChangeOnlyTheNewScenesTexturesAndMeshesAreHeld) {
    sceneA(rt);
    drawFrames(rt, {64, 48});
    EXPECT_EQ(renderer->holdings().sprites, 3u);
    EXPECT_EQ(renderer->holdings().meshes, 2u);
    const fs::path first = shotPath("scene-a-first");
    ASSERT_EQ(renderer->screenshot(first), "");

    rt.replaceActiveScene(std::make_unique<Scene>("B"));
    ui::Image& bar = sceneB(rt);
    drawFrames(rt, {64, 48});
    EXPECT_EQ(renderer->holdings().sprites, 1u);
    EXPECT_EQ(renderer->holdings().meshes, 1u);
    bar.object().setActive(false);
    drawFrames(rt, {64, 48}, 2);
    EXPECT_EQ(renderer->holdings().sprites, 1u) << "hidden, not gone";

    // Back to A: what was let go is made again and looks as it did.
    rt.replaceActiveScene(std::make_unique<Scene>("A again"));
    sceneA(rt);
    drawFrames(rt, {64, 48});
    EXPECT_EQ(renderer->holdings().sprites, 3u);
    EXPECT_EQ(renderer->holdings().meshes, 2u);
    const fs::path again = shotPath("scene-a-again");
    ASSERT_EQ(renderer->screenshot(again), "");
    int w = 0, h = 0, n = 0, w2 = 0, h2 = 0;
    unsigned char* a = stbi_load(first.c_str(), &w, &h, &n, 3);
    unsigned char* b = stbi_load(again.c_str(), &w2, &h2, &n, 3);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(w == w2 && h == h2 && std::equal(a, a + w * h * 3, b));
    stbi_image_free(a);
    stbi_image_free(b);
}
