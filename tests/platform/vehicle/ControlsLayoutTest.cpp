/*
 * Checks how the driving controls are laid out on the canvas, from the plain layout value up to
 * the editor the player drags them with. The first tests work on the value alone: clamping, text
 * form and the bucket a screen falls into. The fixture then builds a wheel and a gas pedal under
 * one root and makes its own store the current one, so a layout can be followed from setLayout()
 * to the widgets' rectangles and to the text kept under "Layout_" plus the bucket. The editor
 * tests reuse that fixture with the root hidden. Stored layouts and scripted input are picked up
 * by running frames, whereas setLayout() shows at once.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSettings.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ControlsLayout.h"
#include "platform/vehicle/ControlsLayoutEditor.h"
#include "platform/vehicle/KitSettings.h"
#include "platform/vehicle/OnScreenControls.h"
#include "platform/vehicle/SteeringWheelControl.h"
#include "platform/vehicle/TouchButton.h"

namespace {

using namespace platform;
using namespace platform::vehicle;

// A place is the control's centre as a fraction of the canvas, plus a scale. The limits follow the
// scaled half size: at scale 1 the right edge allows 1 - 80/1280 = 0.9375 and the bottom 80/720.
// Scale is held to 0.5..2, and a value that is not a number falls back to the middle, or to scale
// 1.
TEST(ControlsLayoutModel, APlaceOffScreenComesBackToTheNearestEdge) {
    const glm::vec2 canvas{1280, 720}, size{160, 160};  // half of it: 0.0625 x 0.111 of the canvas
    const struct {
        const char* what;
        ControlPlace in;
        ControlPlace out;
    } cases[] = {
        {"on screen stays", {{0.5f, 0.5f}, 1}, {{0.5f, 0.5f}, 1}},
        {"past the right edge", {{1.4f, 0.5f}, 1}, {{0.9375f, 0.5f}, 1}},
        {"below the bottom", {{0.3f, -2}, 1}, {{0.3f, 80.f / 720}, 1}},
        {"half over a corner", {{0, 1}, 1}, {{0.0625f, 1 - 80.f / 720}, 1}},
        {"too big is capped", {{0.5f, 0.5f}, 9}, {{0.5f, 0.5f}, 2}},
        {"too small is raised", {{0.5f, 0.5f}, 0.1f}, {{0.5f, 0.5f}, 0.5f}},
        {"not a number is centred", {{NAN, 0.5f}, NAN}, {{0.5f, 0.5f}, 1}},
    };
    for (const auto& c : cases) {
        const ControlPlace got = ControlsLayout::keptOnScreen(c.in, size, canvas);
        EXPECT_NEAR(got.centre.x, c.out.centre.x, 1e-5f) << c.what;
        EXPECT_NEAR(got.centre.y, c.out.centre.y, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(got.scale, c.out.scale) << c.what;
    }
    // Larger than the canvas at the smallest scale: centred rather than flung off.
    const ControlPlace huge = ControlsLayout::keptOnScreen({{0.9f, 0.9f}, 1}, {4000, 100}, canvas);
    EXPECT_FLOAT_EQ(huge.centre.x, 0.5f);
}

// One bad entry drops the whole text, as with the valid Gas that is followed by an entry without a
// name. Scale 0, nan, a missing third number and trailing letters count as damage too, and each
// failure has to fill in the error text.
TEST(ControlsLayoutModel, TextRoundTripsAndADamagedOneGivesNothing) {
    ControlsLayout l;
    l.mirrored = true;
    l.places["Gas"] = {{0.25f, 0.125f}, 1.5f};
    l.places["SteeringWheel"] = {{0.75f, 0.3f}, 0.75f};
    const auto back = ControlsLayout::parse(l.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, l);
    for (const char* bad : {"mirror=2", "Gas=0.5,0.5", "Gas=0.5,0.5,0", "Gas=0.5,x,1",
                            "Gas=0.5,0.5,1;=3", "Gas=nan,0.5,1", "Gas=0.5,0.5,1abc"}) {
        std::string error;
        EXPECT_FALSE(ControlsLayout::parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The ratio need not match exactly: 2400x1080 is 2.22, which lies nearer to 21:9 (2.33) than to
// 2:1. A portrait screen gets a trailing p, so 720x1280 does not share a layout with 1280x720.
TEST(ControlsLayoutModel, ScreensFallIntoTheNearestShape) {
    const struct {
        glm::vec2 screen;
        const char* bucket;
    } cases[] = {{{1280, 720}, "16:9"},   {{1024, 768}, "4:3"},  {{2560, 1080}, "21:9"},
                 {{1920, 1200}, "16:10"}, {{2160, 1080}, "2:1"}, {{2400, 1080}, "21:9"},
                 {{720, 1280}, "16:9p"}};
    for (const auto& c : cases) EXPECT_EQ(aspectBucket(c.screen), c.bucket) << c.bucket;
}

// The driving controls of the level, on a 1280x720 canvas: a wheel at the bottom left, the gas
// pedal at the bottom right, with the layout kept in a store.
struct ControlsOnCanvas : ::testing::Test {
    // The current store and the screen size are set through static calls and would outlive the
    // fixture, so the destructor has to put them back.
    ControlsOnCanvas() {
        store::PersistentStore::setCurrent(&store);
        ui::UiSettings::setScreenSize({1280, 720});
        root.addComponent<ui::Canvas>();
        controls.layoutKey = "Layout";
        controls.wheelWidget = &widget(root, "SteeringWheel", {0, 0}, {200, 190}, {280, 280});
        SceneObject& pedals = widget(root, "Pedals", {0, 0}, {0, 0}, {0, 0});
        auto& fill = *pedals.getComponent<ui::RectTransform>();
        // Anchors from 0, 0 to 1, 1 with no extra size stretch the pedal group over the whole
        // canvas. The Gas anchor {1, 0} is thus the canvas's bottom right corner, and the pedal's
        // centre comes to 1280 - 120 = 1160, 140.
        fill.anchorMax = {1, 1};
        controls.pedalWidgets = &pedals;
        gas = &widget(pedals, "Gas", {1, 0}, {-120, 140}, {150, 150});
        gas->addComponent<ui::Image>();
        gas->addComponent<TouchButton>().button = "Gas";
        controls.wheelWidget->addComponent<ui::Image>();
        controls.wheelWidget->addComponent<SteeringWheelControl>();
        KitSettings::get().steeringWheel = true;
    }
    ~ControlsOnCanvas() override {
        // The destructor body runs before the members are destroyed, so the current store no
        // longer points at the member when that goes.
        KitSettings::get() = KitSettings{};
        store::PersistentStore::setCurrent(nullptr);
        ui::UiSettings::setScreenSize(ui::UiSettings::defaultScreenSize());
    }
    // Both anchors are the same point, so sizeDelta is the widget's real size and anchoredPosition
    // its offset from that point.
    SceneObject& widget(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 at,
                        glm::vec2 size) {
        SceneObject& o = rt.createObject(name, &parent);
        auto& r = o.addComponent<ui::RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = at;
        r.sizeDelta = size;
        return o;
    }
    static void expectNear(glm::vec2 got, glm::vec2 want) {
        EXPECT_NEAR(got.x, want.x, 1e-2f);
        EXPECT_NEAR(got.y, want.y, 1e-2f);
    }
    glm::vec2 centreOf(SceneObject& o) {
        return o.getComponent<ui::RectTransform>()->worldRect().center();
    }

    // Members are built from top to bottom: the input, the events and root all take rt, and root
    // has to exist before controls can be added to it. Keep rt first, which also makes it the last
    // to be destroyed.
    Runtime rt;
    store::MemoryStore store;
    input::ScriptedInput script;
    input::Input input{rt, script};
    ui::EventSystem events{rt};
    SceneObject& root = rt.createObject("DrivingControls");
    OnScreenControls& controls = root.addComponent<OnScreenControls>();
    SceneObject* gas = nullptr;
};

TEST_F(ControlsOnCanvas, MirrorMoveAndResetPlaceTheControlsAndAreStored) {
    SceneObject& brake = widget(*controls.pedalWidgets, "Brake", {1, 0}, {-310, 120}, {150, 150});
    rt.frame();
    EXPECT_EQ(centreOf(*controls.wheelWidget), glm::vec2(200, 190));
    EXPECT_EQ(centreOf(*gas), glm::vec2(1160, 140));

    controls.mirror();
    expectNear(centreOf(*controls.wheelWidget), {1080, 190});
    // The pedals cross as a pair: the gas stays right of the brake, as in a car.
    expectNear(centreOf(*gas), {310, 140});
    // The pair has its centres at 970 and 1160, so its middle is 1065, which mirrors to 215. Each
    // pedal keeps its offset of 95 from that middle, giving 120 for the brake and 310 for the gas;
    // mirroring each on its own would swap them.
    expectNear(centreOf(brake), {120, 120});
    controls.mirror();
    expectNear(centreOf(*gas), {1160, 140});
    EXPECT_FALSE(controls.layout().mirrored);

    ControlsLayout moved;
    moved.places["Gas"] = {{0.5f, 0.5f}, 2};
    // Checked without a frame in between: setLayout() itself moves the widgets and writes the
    // store. Half of 1280x720 is 640, 360, and scale 2 turns the pedal of 150 into 300.
    controls.setLayout(moved);
    EXPECT_EQ(centreOf(*gas), glm::vec2(640, 360));
    EXPECT_EQ(gas->getComponent<ui::RectTransform>()->worldRect().size(), glm::vec2(300, 300));
    EXPECT_EQ(store.getString("Layout_16:9"), moved.text());

    // An empty layout is the reset: the pedal returns to the place it was built with, and the
    // stored text for this screen shape reads back empty.
    controls.setLayout({});
    EXPECT_EQ(centreOf(*gas), glm::vec2(1160, 140));
    EXPECT_EQ(store.getString("Layout_16:9"), "");
}

TEST_F(ControlsOnCanvas, ALayoutDraggedOffScreenIsBroughtBack) {
    ControlsLayout off;
    off.places["Gas"] = {{1.7f, -0.4f}, 1};
    // What ends up in the store is the clamped place, not the one passed in. Half the pedal is 75,
    // so 1.7 becomes 1205 of 1280 and -0.4 becomes 75 of 720.
    controls.setLayout(off);
    rt.frame();
    expectNear(centreOf(*gas), {1280 - 75, 75});
    expectNear(ControlsLayout::parse(store.getString("Layout_16:9"))->places["Gas"].centre,
               {1 - 75.f / 1280, 75.f / 720});
}

TEST_F(ControlsOnCanvas, EachScreenShapeKeepsItsOwnLayout) {
    store.setString("Layout_4:3", "mirror=0;Gas=0.5,0.5,1");
    rt.frame();
    EXPECT_EQ(centreOf(*gas), glm::vec2(1160, 140));  // 16:9 has none
    // 1024x768 falls into 4:3, so one frame must be enough to load the other key, and going back
    // must drop that layout again. The expected centre comes from canvasSize(), so it holds
    // whatever units the canvas uses.
    ui::UiSettings::setScreenSize({1024, 768});
    rt.frame();
    expectNear(centreOf(*gas), controls.canvasSize() * 0.5f);
    ui::UiSettings::setScreenSize({1280, 720});
    rt.frame();
    EXPECT_EQ(centreOf(*gas), glm::vec2(1160, 140));
}

TEST_F(ControlsOnCanvas, ADamagedStoredLayoutIsIgnoredWithALine) {
    store.setString("Layout_16:9", "Gas=0.5,oops,1");
    // The capture has to be in place before the frame, as that is when the stored text is read and
    // the line logged.
    LogCapture log;
    rt.frame();
    EXPECT_EQ(centreOf(*gas), glm::vec2(1160, 140));
    EXPECT_TRUE(log.contains("stored layout Layout_16:9 ignored"));
}

TEST_F(ControlsOnCanvas, KeysAndTheControllerHideTheControlsUntilTheNextTouch) {
    SceneObject& carObject = rt.createObject("Car");
    controls.car = &carObject.addComponent<CarController>();
    SceneObject& pedals = *controls.pedalWidgets;
    // The steps build on each other, so the controls go shown, hidden, shown, hidden, shown. In
    // another order a row could pass without anything having switched.
    const struct {
        const char* what;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        {"at the start", [] {}, true},
        {"a key", [&] { script.tap(input::Key::W); }, false},
        {"a touch",
         [&] {
             script.touch(1, input::TouchPhase::Began, {500, 500});
         },
         true},
        {"the controller's stick", [&] { script.axis("Horizontal", 0.8f); }, false},
        {"a click",
         [&] {
             script.pointerPress(0, {10, 10}).pointerRelease(0, {10, 10}, 1);
         },
         true},
    };
    for (const auto& s : steps) {
        s.act();
        rt.runFrames(2);
        EXPECT_EQ(pedals.activeSelf(), s.shown) << s.what;
        EXPECT_EQ(controls.wheelWidget->activeSelf(), s.shown) << s.what;
    }
    // Held for the tutorial (no car) they show whatever is pressed.
    script.tap(input::Key::W);
    // The pedals are still shown from the click, so this checks that the W tap does not hide them,
    // not that they come back. The car has to go before the frames run, or the tap would be seen
    // while there is one.
    controls.car.reset();
    rt.runFrames(2);
    EXPECT_TRUE(pedals.activeSelf());
}

// Adds the editor to the same root it edits, plus the toolbar and the object it returns to. The
// base fixture is built first, so root and controls already exist here. The root starts hidden,
// the state from which Open() has to bring it back.
struct LayoutEditor : ControlsOnCanvas {
    LayoutEditor() {
        editor.controls = &controls;
        editor.toolbar = &toolbar;
        editor.returnTo = &settings;
        toolbar.setActive(false);
        root.setActive(false);  // as the pause hides the driving controls
    }
    SceneObject& toolbar = rt.createObject("Toolbar");
    SceneObject& settings = rt.createObject("Settings");
    ControlsLayoutEditor& editor = root.addComponent<ControlsLayoutEditor>();
};

TEST_F(LayoutEditor, AControlDraggedOffScreenComesBackAndIsStoredWhenLetGo) {
    editor.Open();
    rt.frame();
    EXPECT_TRUE(root.activeSelf());
    EXPECT_FALSE(settings.activeSelf());
    events.pointerDown(1, {1160, 140});
    events.pointerMove(1, {1260, 60});
    // Both moves together are +400, -300, which would put the centre at 1560, -160. The pedal
    // stops at 1280 - 75 = 1205 and 75 while the finger is still down.
    events.pointerMove(1, {1560, -160});
    rt.frame();
    EXPECT_EQ(editor.selected(), gas);
    EXPECT_FALSE(input.button("Gas")) << "an edited pedal drives nothing";
    expectNear(centreOf(*gas), {1205, 75});
    EXPECT_EQ(store.getString("Layout_16:9"), "") << "stored only once let go";
    events.pointerUp(1, {1560, -160});
    rt.frame();
    const auto stored = ControlsLayout::parse(store.getString("Layout_16:9"));
    ASSERT_TRUE(stored);
    expectNear(stored->places.at("Gas").centre, {1 - 75.f / 1280, 75.f / 720});

    // Back from the way it came, the pedal lands where the finger is again.
    events.pointerDown(2, {1205, 75});
    events.pointerMove(2, {905, 275});
    events.pointerUp(2, {905, 275});
    rt.frame();
    expectNear(centreOf(*gas), {905, 275});
}

TEST_F(LayoutEditor, ButtonsResizeMirrorAndResetAndCloseGivesTheControlsBack) {
    editor.Open();
    rt.frame();
    // Open() starts with the gas selected, so one step reaches the wheel.
    editor.NextControl();
    ASSERT_EQ(editor.selected(), controls.wheelWidget.get());
    // Each press multiplies the scale by 1.15, so two give 1.3225 and a wheel about 370 wide. Its
    // half, 185, still fits into the 200 and 190 left to the edges, so mirroring gives 1280 - 200
    // = 1080; after a third press the edge would shift it.
    editor.Bigger();
    editor.Bigger();
    EXPECT_NEAR(controls.layout().places.at("SteeringWheel").scale, 1.15f * 1.15f, 1e-4f);
    editor.Mirror();
    rt.frame();
    expectNear(centreOf(*controls.wheelWidget), {1080, 190});
    EXPECT_TRUE(ControlsLayout::parse(store.getString("Layout_16:9"))->mirrored);
    // Dragged while mirrored, it follows the finger, not the other way.
    events.pointerDown(1, {1080, 190});
    events.pointerMove(1, {1000, 250});
    events.pointerUp(1, {1000, 250});
    rt.frame();
    expectNear(centreOf(*controls.wheelWidget), {1000, 250});
    // Enough presses to run into the floor, where the scale must stop at exactly the limit.
    for (int i = 0; i < 20; ++i) editor.Smaller();
    EXPECT_FLOAT_EQ(controls.layout().places.at("SteeringWheel").scale, ControlsLayout::kMinScale);
    // Drops the mirroring along with the size and the place: the wheel is back at 200, not at
    // 1080.
    editor.Reset();
    rt.frame();
    expectNear(centreOf(*controls.wheelWidget), {200, 190});
    EXPECT_EQ(store.getString("Layout_16:9"), "");

    editor.Close();
    rt.frame();
    EXPECT_FALSE(root.activeSelf()) << "hidden again, as it was";
    EXPECT_TRUE(settings.activeSelf());
    EXPECT_FALSE(toolbar.activeSelf());
    root.setActive(true);
    events.pointerDown(3, {1160, 140});
    rt.runFrames(2);
    EXPECT_TRUE(input.button("Gas")) << "the pedal drives again";
}

TEST_F(LayoutEditor, KeysAndTheRightStickMoveTheSelectedControl) {
    editor.Open();
    rt.frame();
    ASSERT_EQ(editor.selected(), gas);
    // The key is held for 30 frames and 32 are run, so the last ones come after the release, which
    // is when the move is stored.
    script.hold(input::Key::A, 30);
    rt.runFrames(32);
    const glm::vec2 moved = centreOf(*gas);
    EXPECT_LT(moved.x, 1160 - 100);
    EXPECT_FLOAT_EQ(moved.y, 140);
    EXPECT_FALSE(store.getString("Layout_16:9").empty()) << "stored once the key is let go";
    script.axis(input::kRightStickY, 1);
    // The stick carries on from where the key left the control; up is towards larger y.
    rt.runFrames(10);
    EXPECT_GT(centreOf(*gas).y, 140 + 30);
}

}  // namespace
