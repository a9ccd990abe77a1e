#pragma once

#include <glm/glm.hpp>

namespace platform {
class SceneObject;
}

namespace platform::ui {

// One pointer event, in screen pixels (origin at the bottom left, y up).
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};           // since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};   // where the pointer went down
    SceneObject* hit = nullptr;      // the raycast target under the pointer now, if any
    SceneObject* dragged = nullptr;  // for a drop: the object whose drag ended over the target
};

// The kinds of pointer event, as flags for PointerHandler::pointerEvents().
enum PointerEventKind : unsigned {
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerClick = 1u << 2,
    kBeginDrag = 1u << 3,
    kDrag = 1u << 4,
    kEndDrag = 1u << 5,
    kAnyDrag = kBeginDrag | kDrag | kEndDrag,
    kDrop = 1u << 6,
};

// Implemented by a component that takes pointer events. An event goes to the nearest object,
// from the one hit up through its ancestors, with an active, enabled component that names the
// event's kind in pointerEvents(). Up and drag events go to whoever took the press and the
// drag, wherever the pointer is by then. A drag that ends over a drop handler (found from the hit
// up, as the others) is dropped there first, then ended.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual unsigned pointerEvents() const = 0;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    virtual void onDrop(const PointerEvent&) {}
};

}  // namespace platform::ui
