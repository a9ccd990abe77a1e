#pragma once

#include <vector>

#include "RectTransform.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"

namespace platform::input {
class Input;
enum class Key;
}  // namespace platform::input

namespace platform::ui {

class EventSystem;
class Selectable;

enum class NavDirection { Left, Right, Up, Down };

// The keyboard and controller focus. It lands only on what a pointer could press now: the
// interactable buttons, toggles and sliders whose centre is not covered, drawn after the last
// shown BackdropPanel (a popup that dims the screen takes the focus from what lies under it).
// When the focused widget is covered or hidden, the focus goes to the widget focused last among
// those that remain, else to the first in reading order, so closing a popup gives it back.
//
// Nothing shows until the first navigation (arrows, Tab, the d-pad or the stick); a pointer
// hides it again. Enter and the controller's A press the focused widget; Escape (a controller's
// B) presses the topmost Button marked `cancel`, focus shown or not. Both then take the key
// press from the game. Joins the frame loop's input phase after the Input made before it.
class FocusNavigator : public System {
public:
    FocusNavigator(Runtime& runtime, const EventSystem& events);
    ~FocusNavigator() override;
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    // A held direction moves once, again after repeatDelay, then every repeatInterval seconds.
    float repeatDelay = 0.4f;
    float repeatInterval = 0.12f;
    static constexpr float kStickThreshold = 0.5f;

    // The focused widget while the focus shows, else null.
    Selectable* focused();
    bool isVisible() const { return visible_; }
    void hide() { visible_ = false; }
    // Puts the focus on the widget and shows it (a menu's default button); it keeps it while
    // the widget is a target.
    void select(Selectable& widget);

    // Shows the focus where it was (or on the first widget) if it was hidden; else moves it to
    // the nearest widget that way, or steps a focused slider along its own axis.
    void move(NavDirection direction);
    // Shows the focus if hidden, else the next (previous) widget in reading order, wrapping.
    void tab(bool backwards);
    // Clicks the focused button or flips the focused toggle; false when nothing was pressed.
    bool submit();
    // Clicks the topmost shown cancel button; false when there is none.
    bool cancel();

    // What the focus may land on now, in draw order.
    std::vector<Selectable*> targets() const;

    void onInput() override;

private:
    struct Target {
        Selectable* widget = nullptr;
        Rect rect;           // screen pixels
        bool arrows = true;  // its canvas lets the arrow keys and the stick move the focus
    };
    std::vector<Target> gather() const;
    // Keeps the focus on a widget of `targets`, falling back as the class comment says; the
    // index of the focused one, or -1 when there is none.
    int settle(const std::vector<Target>& targets);
    void remember(Selectable* widget);
    bool stepSlider(Selectable& widget, NavDirection direction);
    void handleDirections(input::Input& in, float dt);

    Runtime* runtime_;
    const EventSystem* events_;
    bool visible_ = false;
    Ref<Selectable> focused_;
    std::vector<Ref<Selectable>> history_;  // focused before, oldest first
    // The direction held last frame (-1: none) and how long it has been held.
    int heldDirection_ = -1;
    float heldFor_ = 0;
    float nextRepeat_ = 0;
    glm::vec2 lastPointer_{0.0f};
    bool warnedOrder_ = false;
};

}  // namespace platform::ui
