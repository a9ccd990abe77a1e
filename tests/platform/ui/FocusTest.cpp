// The keyboard and controller focus: where arrows and Tab take it, what Enter and Escape press,
// and which panel holds it.
#include "UiScene.h"
#include "platform/input/InputMap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace uitest {
namespace {

using platform::input::Key;
using platform::ui::NavDirection;

// Builds a node from its rectangle, an image and the given widget, all as components of the same
// object.
Json placed(const std::string& name, glm::vec2 pos, glm::vec2 size, Json widget) {
    return node(name, Json::array({rect(pos, size), image(), widget}));
}
// Pressing the button adds its name to log->notes, which is how the tests see what was pressed and
// in what order.
Json pressable(const std::string& name, glm::vec2 pos, glm::vec2 size = {100, 60}) {
    return placed(name, pos, size, noteButton(name));
}
// Like pressable, but marked as the button that Escape presses.
Json cancelButton(const std::string& name, glm::vec2 pos) {
    return placed(name, pos, {100, 60},
                  button({{"onClick", Json::array({note(name)})}, {"cancel", true}}));
}

// A menu of six buttons with a hole in the middle row, and a popup over it:
//
//     A   B   C
//     D       E
//       F--          (F is wide: it runs under A and B)
//
// The popup holds P1 and P2 (Close, its way back) and dims nothing: only its BackdropPanel keeps
// the menu from the focus.
class FocusTest : public UiTest {
protected:
    void SetUp() override {
        // The popup starts inactive, and showPopup turns it on for the tests that need it.
        Json popup = node("Popup", Json::array({stretch(), {{"type", "BackdropPanel"}}}),
                          Json::array({pressable("P1", {-100, 0}), pressable("P2", {100, 0}),
                                       cancelButton("Close", {0, -120})}));
        popup["active"] = false;
        // Sits between the menu at 0 and the popups at 5, and has an image but no BackdropPanel.
        // It also starts inactive.
        Json shade =
            canvas("Shade", 3, Json::array({node("Dim", Json::array({stretch(), image()}))}));
        shade["active"] = false;
        // Larger y is higher up: A, B and C are at 150 and F at -150. Back, left out of the
        // drawing above, is at -300, below F.
        load(Json::array(
            {canvas("Menu", 0,
                    Json::array({pressable("A", {-200, 150}), pressable("B", {0, 150}),
                                 pressable("C", {200, 150}), pressable("D", {-200, 0}),
                                 pressable("E", {200, 0}), pressable("F", {-100, -150}, {300, 60}),
                                 cancelButton("Back", {0, -300})})),
             shade, canvas("Popups", 5, Json::array({popup}))}));
        rt.frame();
    }
    // Gives an empty string when no focus is shown, also when a pointer has hidden it and its
    // place is still remembered.
    std::string focused() {
        platform::ui::Selectable* w = events.focus().focused();
        return w ? w->object().name() : "";
    }
    // Runs one frame so that the key is handled before returning. A test can then ask
    // input.keyDown whether the key was left for the game.
    void tap(Key key) {
        scripted.tap(key);
        rt.frame();
    }
    // Sets the focus directly, without a key press, so the first key afterwards already moves or
    // presses.
    void select(const std::string& path) { events.focus().select(get<platform::ui::Button>(path)); }
    // The frame after the switch lets the focus move over to the panel now on top.
    void showPopup(bool shown) {
        at("Popups/Popup").setActive(shown);
        rt.frame();
    }
};

// Where nothing lies in the direction, to names the same widget as from.
struct Move {
    const char* from;
    NavDirection direction;
    const char* to;
};

const char* directionName(NavDirection d) {
    switch (d) {
        case NavDirection::Left:
            return "Left";
        case NavDirection::Right:
            return "Right";
        case NavDirection::Up:
            return "Up";
        case NavDirection::Down:
            return "Down";
    }
    return "?";
}

// Each Move runs as its own test with a freshly loaded scene, so no case sees the focus left by
// another.
class FocusMoves : public FocusTest, public ::testing::WithParamInterface<Move> {};

TEST_P(FocusMoves, GoToTheNearestWidgetThatWay) {
    const Move m = GetParam();
    select(std::string("Menu/") + m.from);
    // Calls move directly rather than sending a key, so only the choice of neighbour is tested.
    events.focus().move(m.direction);
    EXPECT_EQ(focused(), m.to);
}

// Directions prefer what lies straight ahead over what is closer. From D, B's centre is only 250
// away and E's is 400, yet Right goes to E in the same row. F spans x from -250 to 50 and so lies
// under B, which spans -50 to 50.
INSTANTIATE_TEST_SUITE_P(
    Grid, FocusMoves,
    ::testing::Values(Move{"A", NavDirection::Right, "B"}, Move{"B", NavDirection::Left, "A"},
                      Move{"C", NavDirection::Right, "C"},  // nothing further: it stays
                      Move{"A", NavDirection::Up, "A"}, Move{"A", NavDirection::Down, "D"},
                      Move{"D", NavDirection::Up, "A"},
                      // across the hole, not up to the nearer B off to the side
                      Move{"D", NavDirection::Right, "E"}, Move{"E", NavDirection::Left, "D"},
                      Move{"E", NavDirection::Up, "C"},
                      // B has nothing straight below but the wide F
                      Move{"B", NavDirection::Down, "F"}, Move{"E", NavDirection::Down, "F"},
                      Move{"F", NavDirection::Up, "D"}, Move{"F", NavDirection::Down, "Back"}),
    [](const auto& info) {
        // Makes names such as ARightB, so a failing case tells its move. Test names have to be
        // unique within the suite, which holds while no start and direction pair is listed twice.
        return std::string(info.param.from) + directionName(info.param.direction) + info.param.to;
    });

TEST_F(FocusTest, TabGoesInReadingOrderAndWraps) {
    tap(Key::Tab);
    EXPECT_EQ(focused(), "A") << "the first Tab shows the focus";
    std::string seen;
    // Seven presses from A visit the other six widgets and then wrap round to A.
    for (int i = 0; i < 7; ++i) {
        tap(Key::Tab);
        seen += focused() + " ";
    }
    EXPECT_EQ(seen, "B C D E F Back A ");
    // Shift is pressed and not released, so the following Tab goes backwards, from A round to
    // Back.
    scripted.press(Key::LeftShift);
    tap(Key::Tab);
    EXPECT_EQ(focused(), "Back");
}

TEST_F(FocusTest, NothingShowsUntilTheKeysMoveAndAPointerHidesIt) {
    tap(Key::Return);
    EXPECT_EQ(focused(), "");
    EXPECT_TRUE(log->notes.empty());
    EXPECT_TRUE(input.keyDown(Key::Return)) << "an Enter that pressed nothing stays the game's";

    tap(Key::Right);
    EXPECT_EQ(focused(), "A") << "the first press shows the focus without moving it";
    tap(Key::Right);
    EXPECT_EQ(focused(), "B");

    scripted.pointerMove({10, 10});
    rt.frame();
    EXPECT_EQ(focused(), "");
    tap(Key::Return);
    EXPECT_TRUE(log->notes.empty()) << "a hidden focus presses nothing";
    tap(Key::Right);
    EXPECT_EQ(focused(), "B") << "it comes back where it was";

    // A press of the pointer hides the focus too, not just its movement.
    events.pointerDown(0, {10, 10});
    events.pointerUp(0, {10, 10});
    EXPECT_EQ(focused(), "");
}

TEST_F(FocusTest, EnterAndControllerAPressTheFocusedButton) {
    select("Menu/E");
    tap(Key::Return);
    EXPECT_EQ(log->notes, std::vector<std::string>{"E"});
    EXPECT_FALSE(input.keyDown(Key::Return)) << "the game must not act on it as well";
    // Down from E leads to F, the same step as in the grid above, so the controller's A button
    // presses F.
    tap(Key::PadDown);
    tap(Key::PadA);
    EXPECT_EQ(log->notes, (std::vector<std::string>{"E", "F"}));
}

TEST_F(FocusTest, AWidgetThatCannotBePressedIsSkipped) {
    get<platform::ui::Button>("Menu/B").interactable = false;
    select("Menu/A");
    events.focus().move(NavDirection::Right);
    EXPECT_EQ(focused(), "C");
    // Passing true goes backwards: from C past the inert B to A. Going forwards would have led to
    // D.
    events.focus().tab(true);
    EXPECT_EQ(focused(), "A") << "Tab passes over it too";

    // A daily reward's day: pressed once, it turns inert while it holds the focus.
    get<platform::ui::Button>("Menu/B").interactable = true;
    select("Menu/B");
    tap(Key::Return);
    get<platform::ui::Button>("Menu/B").interactable = false;
    tap(Key::Return);
    // Counts only B, since the second Enter may press whichever widget has taken over the focus.
    EXPECT_EQ(std::count(log->notes.begin(), log->notes.end(), "B"), 1);
    EXPECT_NE(focused(), "B");
}

TEST_F(FocusTest, EscapePressesTheCancelButtonOfTheTopmostPanel) {
    tap(Key::Escape);
    EXPECT_EQ(log->notes, std::vector<std::string>{"Back"}) << "with no focus shown as well";
    EXPECT_FALSE(input.keyDown(Key::Escape)) << "taken from the game";

    showPopup(true);
    // Both Back and Close are shown now, and only the popup's button may answer.
    tap(Key::Escape);
    EXPECT_EQ(log->notes, (std::vector<std::string>{"Back", "Close"}));

    showPopup(false);
    // With the popup closed and Back hidden, no cancel button is left to press, so the notes stay
    // at two.
    at("Menu/Back").setActive(false);
    tap(Key::Escape);
    EXPECT_EQ(log->notes.size(), 2u);
    EXPECT_TRUE(input.keyDown(Key::Escape)) << "no way back shown: the game's own back key";
}

TEST_F(FocusTest, WhatAPointerCannotReachTheFocusCannotReachEither) {
    // A full-screen shade on a canvas above the menu, with no BackdropPanel.
    at("Shade").setActive(true);
    // Lets the shade take effect before any key is sent.
    rt.frame();
    tap(Key::Escape);
    EXPECT_TRUE(log->notes.empty());
    EXPECT_TRUE(input.keyDown(Key::Escape));
    tap(Key::Tab);
    EXPECT_EQ(focused(), "");
    // No widget can be reached at all, so even Tab, which normally brings up the focus, has
    // nothing to show.
    EXPECT_TRUE(events.focus().targets().empty());
}

TEST_F(FocusTest, APopupTakesTheFocusAndGivesItBack) {
    select("Menu/E");
    showPopup(true);
    // The popup has not been focused before, so it starts at its first button. The menu keeps E as
    // its own place for later.
    EXPECT_EQ(focused(), "P1");
    tap(Key::Right);
    EXPECT_EQ(focused(), "P2");
    tap(Key::Up);
    EXPECT_EQ(focused(), "P2") << "the menu under the popup is out of reach";
    showPopup(false);
    EXPECT_EQ(focused(), "E");
    // Opening it again goes to P2, where the popup was left, and not to P1.
    showPopup(true);
    EXPECT_EQ(focused(), "P2") << "each panel keeps its own place";
}

TEST_F(FocusTest, FocusedSlidersAndTogglesChangeWithTheKeys) {
    // The slider lies across the screen and the toggle is placed below it, so Left and Right
    // change the value while Down leaves for the toggle.
    Json volume = placed(
        "Volume", {0, 0}, {300, 60},
        {{"type", "Slider"}, {"fields", {{"maxValue", 10}, {"value", 4}, {"wholeNumbers", true}}}});
    Json flag = placed("Flag", {0, -150}, {60, 60}, {{"type", "Toggle"}});
    load(Json::array({canvas("Settings", 0, Json::array({volume, flag}))}));
    rt.frame();
    auto& slider = get<platform::ui::Slider>("Settings/Volume");
    events.focus().select(slider);
    // Each press changes the value by one whole step: 4 goes to 6 after an arrow and a controller
    // press, then back to 5.
    tap(Key::Right);
    tap(Key::PadRight);
    EXPECT_FLOAT_EQ(slider.value, 6);
    tap(Key::Left);
    EXPECT_FLOAT_EQ(slider.value, 5);
    tap(Key::Return);
    EXPECT_TRUE(input.keyDown(Key::Return)) << "Enter does nothing to a slider";
    tap(Key::Down);
    EXPECT_EQ(focused(), "Flag") << "across its axis the keys move on";
    tap(Key::Return);
    EXPECT_TRUE(get<platform::ui::Toggle>("Settings/Flag").isOn);
}

TEST_F(FocusTest, ASteeringCanvasIgnoresArrowsAndStickButNotTabOrDpad) {
    get<platform::ui::Canvas>("Menu").arrowNavigation = false;
    tap(Key::Right);
    // Holds the stick over many frames, so neither a first move nor a repeated one may slip
    // through.
    scripted.axis(platform::input::kLeftStickX, 1);
    rt.runFrames(40);
    scripted.axis(platform::input::kLeftStickX, 0);
    rt.frame();
    EXPECT_EQ(focused(), "");
    tap(Key::Tab);
    EXPECT_EQ(focused(), "A");
    // Now that Tab has shown the focus, the arrow must still do nothing, while the controller's
    // directional pad moves it from A to B.
    tap(Key::Right);
    EXPECT_EQ(focused(), "A");
    tap(Key::PadRight);
    EXPECT_EQ(focused(), "B");
}

TEST_F(FocusTest, AHeldStickMovesOnceThenRepeatsAfterADelay) {
    const float step = platform::Time::kHeadlessStep;
    auto& focus = events.focus();
    select("Menu/A");
    scripted.axis(platform::input::kLeftStickX, 0.9f);
    rt.frame();
    EXPECT_EQ(focused(), "B");
    // The time is turned into whole frames, and the cast rounds down, so the wait stays short of
    // the delay.
    rt.runFrames(static_cast<int>((focus.repeatDelay - 0.05f) / step));
    EXPECT_EQ(focused(), "B") << "not before the delay";
    // Puts the focus back on A so that the coming repeat shows as a move to B. The stick is still
    // held, and selecting must not restart its delay.
    select("Menu/A");
    rt.runFrames(static_cast<int>(0.1f / step));
    EXPECT_EQ(focused(), "B") << "the delay has passed: it moved on";
    // One more interval, with a little to spare, brings the next repeat, from B to C.
    rt.runFrames(static_cast<int>((focus.repeatInterval + 0.02f) / step));
    EXPECT_EQ(focused(), "C");
    scripted.axis(platform::input::kLeftStickX, 0.3f);  // inside the threshold: let go
    rt.frame();
    select("Menu/A");
    // A full second without a move shows that letting go has ended the repeats.
    rt.runFrames(static_cast<int>(1.0f / step));
    EXPECT_EQ(focused(), "A");
}

}  // namespace
}  // namespace uitest
