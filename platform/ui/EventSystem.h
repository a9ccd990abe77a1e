#pragma once

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "FocusNavigator.h"
#include "PointerHandler.h"
#include "RectTransform.h"
#include "platform/runtime/CurrentInstance.h"
#include "platform/runtime/Ref.h"

namespace platform {
class Runtime;
class SceneObject;
class Component;
}  // namespace platform

namespace platform::ui {

// What a scripted click found at the centre of the object it aimed at.
struct ClickReport {
    enum class Outcome {
        Hit,              // the object, or one below it, took the press
        Covered,          // something else on top took it
        Missed,           // nothing there takes pointer hits
        NotInteractable,  // it was hit, but the widget it belongs to is inert
        Inactive,         // the object is not active (nothing was pressed)
        NoCanvas,         // the object is under no live canvas (nothing was pressed)
    };
    Outcome outcome = Outcome::Missed;
    glm::vec2 point{0.0f};  // where it pressed, in screen pixels
    std::string hitPath;    // what the press landed on, empty for nothing
    std::string problem;    // empty on a hit; else what got in the way, in one line
    bool ok() const { return outcome == Outcome::Hit; }
};

// Routes pointers to the UI. A plain service, not a frame-loop system: the app (or its input
// system, during the input phase) feeds it each pointer's down, move and up in screen pixels
// (origin at the bottom left, y up), and it hit-tests and dispatches at once. Several pointers
// may be down at a time, each with its own press, click and drag.
//
// Hit tests look at every live root canvas, the highest sort order first; inside a canvas later
// siblings lie above earlier ones and children above their parents. The topmost active, enabled
// graphic with raycastTarget set whose rect holds the point is hit, unless a canvas group on it
// or above it lets raycasts through. A click is a press and a release whose hits lead to the
// same click handler, unless a drag by another handler took the gesture.
//
// It also holds the keyboard and controller focus (see FocusNavigator), which a pointer press
// hides. Make it after the Input it reads, so that it sees the frame's keys.
class EventSystem : public CurrentInstance<EventSystem> {
public:
    explicit EventSystem(Runtime& runtime);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The newest event system still alive, or null.
    static EventSystem* current();

    // Pixels a pressed pointer must travel before a drag begins.
    float dragThreshold = 10.0f;
    // The pointer id scripted clicks use.
    static constexpr int kScriptPointer = 1000;

    void pointerDown(int pointerId, glm::vec2 position);
    void pointerMove(int pointerId, glm::vec2 position);
    void pointerUp(int pointerId, glm::vec2 position);
    // Lets go of every pointer: ups and drag ends, no clicks (focus lost, app paused).
    void releaseAll();
    bool isPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }
    bool anyPointerDown() const { return !pointers_.empty(); }
    // Whether a pointer pressed on this handler is still down over it (letting go there would
    // click it) or drags it: the widget is drawn pressed then.
    bool isHeld(const Component& handler) const;

    SceneObject* topmostAt(glm::vec2 position) const;
    // What a press at the centre of the object's rect would meet, pressing nothing: whether a
    // player could click it now.
    ClickReport reach(SceneObject& object) const;
    // Presses at the centre of the object's rect and releases there.
    ClickReport clickObject(SceneObject& object);
    // Presses at the centre of `from`, moves in a few steps to the centre of `to` and lets go
    // there; the report is about `from`.
    ClickReport dragObject(SceneObject& from, SceneObject& to);

    FocusNavigator& focus() { return focus_; }

private:
    struct PointerState {
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        Ref<Component> down, up, click, drag;
        bool dragging = false;
    };

    PointerEvent event(int id, const PointerState& s, glm::vec2 delta) const;

    Runtime* runtime_;
    std::map<int, PointerState> pointers_;
    FocusNavigator focus_;
};

}  // namespace platform::ui
