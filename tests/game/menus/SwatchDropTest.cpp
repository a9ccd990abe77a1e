/*
 * Drives the drag and drop of colour swatches with a simulated finger and checks where a swatch
 * ends up, which marker it shows and which animators play. The fixture builds a small scene from
 * JSON, loads it and sends pointer presses, moves and releases straight to the event system. Tests
 * then read the result back from the scene objects: screen positions, the animators' "Play" flag
 * and the item's own thisok flag. The screen size is a static setting shared with other tests, so
 * the fixture sets it before loading and puts the default back afterwards.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/presentation/DrageItems.h"
#include "game/registry.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSettings.h"

namespace game {
namespace {

using platform::Json;
using platform::SceneObject;
using platform::ui::RectTransform;

// The colour screen's drag and drop as the game wires it: swatches "0" and "1" in a row on the
// right, each tapping to show its marker, and the vehicle's drop area on the left. A 640x360
// screen halves the 1280x720 canvas, so a drag must divide by the scale to follow the finger.
class SwatchDragTest : public ::testing::Test {
protected:
    // The component types have to be registered before a scene is loaded, because the JSON refers
    // to them by name. This body runs after the members are built, so rt already exists here.
    SwatchDragTest() {
        registerComponents();
        platform::ui::UiSettings::setScreenSize({640, 360});
        rt.scenes().setSceneDirectory(std::string(DUNECREST_DATA_DIR) + "/scenes");
    }
    // Restores the static screen size, which would otherwise stay at 640x360 for whichever test
    // runs next in the same process.
    ~SwatchDragTest() override {
        platform::ui::UiSettings::setScreenSize(platform::ui::UiSettings::defaultScreenSize());
    }

    // Builds one swatch at canvas x 400 and the given y. Its button shows "Markers/Picked" + name,
    // so swatch "1" shows Picked1, and that marker is how the tests see that the tap's call ran.
    // The Glow child has raycastTarget off, so a pointer over the swatch finds the swatch itself,
    // which the topmostAt checks rely on. Positions and sizes are in canvas units: 100x100 here
    // covers 50x50 screen pixels.
    static Json swatch(const std::string& name, float y) {
        return {{"name", name},
                {"components",
                 {{{"type", "RectTransform"},
                   {"fields", {{"anchoredPosition", {400, y}}, {"sizeDelta", {100, 100}}}}},
                  {{"type", "Image"}},
                  {{"type", "Button"},
                   {"fields",
                    {{"onClick",
                      {{{"target", "Markers/Picked" + name},
                        {"call", "SceneObject.SetActive"},
                        {"arg", true}}}}}}},
                  {{"type", "CanvasGroup"}},
                  {{"type", "Animator"}, {"fields", {{"controller", "colour-swatch"}}}},
                  {{"type", "DrageItems"}, {"fields", {{"canvs", "Canvas"}, {"drop", "#drop"}}}}}},
                {"children",
                 {{{"name", "Glow"},
                   {"components",
                    {{{"type", "RectTransform"}},
                     {{"type", "Image"}, {"fields", {{"raycastTarget", false}}}}}}}}}};
    }
    // The acceptor is the game's vehicle unless a plain area stands in for it.
    void load(bool vehicleAccepts = true) {
        // The id is what the swatches' "#drop" refers to, so the two must be changed together.
        Json drop = {{"id", "drop"},
                     {"name", "Vehicle"},
                     {"components",
                      {{{"type", "RectTransform"},
                        {"fields", {{"anchoredPosition", {-300, 0}}, {"sizeDelta", {400, 300}}}}},
                       {{"type", "Image"}},
                       {{"type", "Animator"}, {"fields", {{"controller", "colour-drop"}}}}}}};
        // Without SwatchDrop the area is still there and still animated, but a test has to set
        // thisok itself to stand for an acceptance.
        if (vehicleAccepts) drop["components"].push_back({{"type", "SwatchDrop"}});
        // The markers start inactive, so an active one proves that a button call ran. They sit
        // outside the canvas, at the root path that the swatches' onClick targets use.
        Json scene = {
            {"objects",
             {{{"name", "Markers"},
               {"children",
                {{{"name", "Picked0"}, {"active", false}},
                 {{"name", "Picked1"}, {"active", false}}}}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {drop, {{"name", "Row"}, {"children", {swatch("0", 100), swatch("1", -100)}}}}}}}}};
        rt.scenes().addSceneText("S", scene.dump());
        // A failed ASSERT returns from load() only, not from the test that called it. ASSERT
        // macros also need a function returning void, so load() cannot return a value.
        ASSERT_TRUE(rt.scenes().loadNow("S"));
        rt.runFrames(2);
    }
    // The path must name an existing object, because the result of find is dereferenced without a
    // check.
    SceneObject& at(const std::string& path) { return *rt.find(path); }
    // Gives the centre in screen pixels, the same space the pointer events use, so the result can
    // be passed directly to dragTo or topmostAt.
    glm::vec2 centre(const std::string& path) {
        return RectTransform::placementOf(at(path)).screenRect().center();
    }
    // Works for the swatches and the vehicle alike, since load() gives both an Animator. An object
    // without one must not be passed.
    bool playing(const std::string& path) {
        return at(path).getComponent<platform::Animator>()->GetBool("Play");
    }
    DrageItems& item(const std::string& name) {
        return *at("Canvas/Row/" + name).getComponent<DrageItems>();
    }
    // Presses the swatch, drags it to `to` in a few moves, and lets go there.
    void dragTo(const std::string& name, glm::vec2 to, bool release = true) {
        // The start is read once, before the press, because the swatch moves during the drag and
        // its centre with it. The moves go 25%, 50%, 75% and 100% of the way, so the last one
        // lands on the target before the release there. With release false the finger stays down
        // and the test can look at the state in mid-drag.
        const glm::vec2 from = centre("Canvas/Row/" + name);
        events.pointerDown(0, from);
        for (int i = 1; i <= 4; ++i) events.pointerMove(0, from + (to - from) * (i / 4.0f));
        if (release) events.pointerUp(0, to);
    }

    // The order of these members matters: input and events are built from references to rt and
    // keys, so those come first and are destroyed last.
    platform::Runtime rt;
    platform::input::ScriptedInput keys;
    platform::input::Input input{rt, keys};
    platform::ui::EventSystem events{rt};
};

// With no pointer event sent, the swatch in the first place plays and the second does not. The
// vehicle stays unlit until something is dragged.
TEST_F(SwatchDragTest, TheFirstSwatchInvitesADragAndTheOthersWait) {
    load();
    EXPECT_TRUE(playing("Canvas/Row/0"));
    EXPECT_FALSE(playing("Canvas/Row/1"));
    EXPECT_FALSE(playing("Canvas/Vehicle"));
}

// Moves by screen pixels and expects the swatch's centre to move by the same pixels. At this scale
// (-60, 30) pixels are (-120, 60) canvas units, so a drag that used the pixels as canvas units
// would cover only half the way.
TEST_F(SwatchDragTest, ADraggedSwatchFollowsTheFingerAndLightsUpTheVehicle) {
    load();
    const glm::vec2 start = centre("Canvas/Row/1");
    dragTo("1", start + glm::vec2(-60, 30), false);
    // The position passes through the canvas scale and back, so it is compared with a small
    // tolerance instead of exactly.
    EXPECT_NEAR(glm::distance(centre("Canvas/Row/1"), start + glm::vec2(-60, 30)), 0.0f, 1e-3f);
    EXPECT_TRUE(playing("Canvas/Row/0")) << "untouched, it keeps its own state";
    EXPECT_TRUE(playing("Canvas/Vehicle"));
    EXPECT_FALSE(playing("Canvas/Row/1"));
    // The pointer sees through the dragged swatch to what is under it.
    EXPECT_EQ(events.topmostAt(centre("Canvas/Row/1")), nullptr);
}

// An accepted drop has to do what a tap does and then leave the swatch usable, which the second
// drag at the end proves.
TEST_F(SwatchDragTest, DroppedOnTheVehicleItPicksItsColourAsATapDoesAndGoesBackToItsRow) {
    load();
    const glm::vec2 home = centre("Canvas/Row/1");
    dragTo("1", centre("Canvas/Vehicle"));
    EXPECT_TRUE(at("Markers/Picked1").activeSelf()) << "the tap's own call ran";
    EXPECT_FALSE(at("Markers/Picked0").activeSelf());
    // The marker is checked straight after the release, but the return to the row only after one
    // more frame.
    rt.frame();
    EXPECT_NEAR(glm::distance(centre("Canvas/Row/1"), home), 0.0f, 1e-3f);
    EXPECT_TRUE(item("1").enabled()) << "ready for the next drag";
    EXPECT_FALSE(item("1").thisok);
    EXPECT_FALSE(playing("Canvas/Vehicle"));
    EXPECT_EQ(events.topmostAt(home), &at("Canvas/Row/1")) << "it takes the pointer again";

    // Hides the marker again, since otherwise the last check would pass on the result of the first
    // drop.
    at("Markers/Picked1").setActive(false);
    dragTo("1", centre("Canvas/Vehicle"));
    EXPECT_TRUE(at("Markers/Picked1").activeSelf());
}

// A refused drop is undone during the release itself: no frame runs before the checks, and the
// position is compared exactly, so the stored start must be put back and not recalculated.
TEST_F(SwatchDragTest, DroppedAnywhereElseItReturnsExactlyWhereTheDragBegan) {
    load();
    const glm::vec2 home = centre("Canvas/Row/0");
    dragTo("0", {320, 340});
    EXPECT_EQ(centre("Canvas/Row/0"), home);
    EXPECT_FALSE(at("Markers/Picked0").activeSelf()) << "no colour is picked";
    EXPECT_TRUE(playing("Canvas/Row/0"));
    EXPECT_FALSE(playing("Canvas/Vehicle"));
    EXPECT_EQ(events.topmostAt(home), &at("Canvas/Row/0"));
}

// Uses the plain drop area, so nothing in the scene sets thisok and the test plays the accepting
// target. It covers an item that is accepted but not sent home, which ends up disabled at the drop
// point.
TEST_F(SwatchDragTest, AnItemTheTargetAcceptedStaysWhereItWasDroppedAndTakesNoMoreDrags) {
    load(false);
    const glm::vec2 onVehicle = centre("Canvas/Vehicle");
    dragTo("1", onVehicle, false);
    // Set while the finger is still down, so that the flag is already there when the release ends
    // the drag.
    item("1").thisok = true;
    events.pointerUp(0, onVehicle);
    rt.frame();
    EXPECT_NEAR(glm::distance(centre("Canvas/Row/1"), onVehicle), 0.0f, 1e-3f);
    EXPECT_FALSE(item("1").enabled());
    EXPECT_TRUE(playing("Canvas/Vehicle")) << "left lit: only a refused drop puts it out";
}

}  // namespace
}  // namespace game
