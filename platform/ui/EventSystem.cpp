/*
 * Turns raw pointer positions into calls on UI handlers. A press hit-tests the canvases, walks up
 * from the hit object to find a handler for each role, and stores those handlers under the
 * pointer's id; later moves and the release go to these stored handlers wherever the pointer is by
 * then. Handlers may change the scene or call back in here, so state is stored, copied or removed
 * before they run, and each target is checked again just before its call. Scripted clicks and
 * drags go through the same entry points as real pointers.
 */
#include "EventSystem.h"

#include <cstdio>

#include "Canvas.h"
#include "CanvasGroup.h"
#include "Graphic.h"
#include "Selectable.h"
#include "UiSettings.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace platform::ui {

namespace {

bool takesHits(const SceneObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i)
        if (auto* g = dynamic_cast<const Graphic*>(&o.component(i)))
            if (g->raycastTarget && g->enabled() && !g->isDestroyed()) return true;
    return false;
}

// Looks at the object's own groups alone; hitTree covers nested objects by giving up the whole
// subtree at this point.
bool letsRaycastsThrough(const SceneObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i)
        if (auto* g = dynamic_cast<const CanvasGroup*>(&o.component(i)))
            if (!g->blocksRaycasts && g->enabled() && !g->isDestroyed()) return true;
    return false;
}

// Searches depth first, last child first and the object itself last, so whatever lies on top
// answers first. Children are tested even when the point is outside their parent's rect, so a
// child that sticks out can still be hit.
SceneObject* hitTree(SceneObject& o, const RectTransform::Placement& at, glm::vec2 p) {
    if (o.isDestroyed() || !o.activeInHierarchy() || letsRaycastsThrough(o)) return nullptr;
    for (size_t i = o.childCount(); i-- > 0;) {
        SceneObject& child = *o.child(i);
        if (child.isDestroyed() || !child.activeSelf()) continue;
        if (SceneObject* h = hitTree(child, RectTransform::placeChild(at, child), p)) return h;
    }
    if (takesHits(o) && at.screenRect().contains(p)) return &o;
    return nullptr;
}

// Finds the nearest active handler on the object or above it, which is how a press on a label
// reaches the button around it. When kind holds several flags, a handler for one of them is
// enough.
Component* handlerFor(SceneObject* from, unsigned kind) {
    for (SceneObject* o = from; o; o = o->parent())
        for (size_t i = 0; i < o->componentCount(); ++i) {
            Component& c = o->component(i);
            if (!c.isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(&c); h && (h->pointerEvents() & kind))
                return &c;
        }
    return nullptr;
}

// The target is checked again at each delivery because an earlier handler of the same gesture may
// have destroyed or disabled it.
template <class F>
void deliver(const Ref<Component>& target, unsigned kind, F&& fn) {
    Component* c = target.get();
    if (!c || !c->isActiveAndEnabled()) return;
    if (auto* h = dynamic_cast<PointerHandler*>(c); h && (h->pointerEvents() & kind)) fn(*h);
}

std::string pointText(glm::vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.y);
    return buf;
}

}  // namespace

EventSystem::EventSystem(Runtime& runtime) : runtime_(&runtime), focus_(runtime, *this) {}

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
    return currentOrNull();
}

SceneObject* EventSystem::topmostAt(glm::vec2 position) const {
    auto canvases = Canvas::liveCanvases(*runtime_);
    // The list is in draw order, so it is walked backwards to try the topmost canvas first.
    for (size_t i = canvases.size(); i-- > 0;) {
        SceneObject& root = canvases[i]->object();
        if (SceneObject* h = hitTree(root, RectTransform::placementOf(root), position)) return h;
    }
    return nullptr;
}

PointerEvent EventSystem::event(int id, const PointerState& s, glm::vec2 delta) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = s.position;
    e.delta = delta;
    e.pressPosition = s.pressPosition;
    // Tested anew for each event, so hit is what lies under the pointer now, not what was pressed.
    e.hit = topmostAt(s.position);
    return e;
}

void EventSystem::pointerDown(int pointerId, glm::vec2 position) {
    // A down without an up: the up was lost, so the old press ends first.
    if (auto it = pointers_.find(pointerId); it != pointers_.end())
        pointerUp(pointerId, it->second.position);
    focus_.hide();
    PointerState s;
    s.position = s.pressPosition = position;
    SceneObject* hit = topmostAt(position);
    // Each role is resolved separately, so one press can have several owners: on a button inside a
    // draggable list, the button gets the click and the list the drag.
    s.down = handlerFor(hit, kPointerDown);
    s.up = handlerFor(hit, kPointerUp);
    s.click = handlerFor(hit, kPointerClick);
    s.drag = handlerFor(hit, kAnyDrag);
    // Stored before the handler runs, so that a handler asking about this pointer, or releasing
    // it, finds it down.
    pointers_[pointerId] = s;
    PointerEvent e = event(pointerId, s, glm::vec2(0.0f));
    deliver(s.down, kPointerDown, [&](PointerHandler& h) { h.onPointerDown(e); });
}

void EventSystem::pointerMove(int pointerId, glm::vec2 position) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;  // hovering: nothing takes hover events
    PointerState& s = it->second;
    // Moves below the threshold also advance the position, so the first drag event carries the
    // latest move alone. With a threshold of 10, two moves of 6 pixels start the drag on the
    // second, with a delta of 6 rather than 12.
    const glm::vec2 delta = position - s.position;
    s.position = position;
    if (!s.drag.get()) return;
    bool begin = false;
    if (!s.dragging && glm::length(position - s.pressPosition) >= dragThreshold) {
        s.dragging = true;
        begin = true;
    }
    if (!s.dragging) return;
    // Handlers may press or release pointers: work on a copy of this one.
    const PointerState copy = s;
    PointerEvent e = event(pointerId, copy, delta);
    if (begin) deliver(copy.drag, kBeginDrag, [&](PointerHandler& h) { h.onBeginDrag(e); });
    deliver(copy.drag, kDrag, [&](PointerHandler& h) { h.onDrag(e); });
}

void EventSystem::pointerUp(int pointerId, glm::vec2 position) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    PointerState s = it->second;
    // Removed before any handler runs: a handler that presses this pointer again starts a new
    // press, which this release then leaves alone.
    pointers_.erase(it);
    const glm::vec2 delta = position - s.position;
    s.position = position;
    PointerEvent e = event(pointerId, s, delta);
    // Looked up before onPointerUp runs, since that call may change what lies under the pointer.
    Component* clickNow = handlerFor(e.hit, kPointerClick);
    // A drag cancels the click only if another component took it. A widget that handles both is
    // still clicked when the release is over it.
    const bool dragTookIt = s.dragging && s.drag.get() != s.click.get();
    const bool clicked = s.click.get() && clickNow == s.click.get() && !dragTookIt;
    deliver(s.up, kPointerUp, [&](PointerHandler& h) { h.onPointerUp(e); });
    if (clicked) deliver(s.click, kPointerClick, [&](PointerHandler& h) { h.onPointerClick(e); });
    if (!s.dragging) return;
    // Read again here because the up and click handlers may have destroyed the dragged component.
    // The drop comes before the drag's end, so the target hears of it while the dragged side has
    // not yet finished.
    if (Component* dropped = s.drag.get()) {
        PointerEvent drop = e;
        drop.dragged = &dropped->object();
        deliver(handlerFor(e.hit, kDrop), kDrop, [&](PointerHandler& h) { h.onDrop(drop); });
    }
    deliver(s.drag, kEndDrag, [&](PointerHandler& h) { h.onEndDrag(e); });
}

bool EventSystem::isHeld(const Component& handler) const {
    for (const auto& [id, s] : pointers_) {
        // The click handler stands for the press; the down handler counts only where there is no
        // live click handler.
        const Component* pressed = s.click.get() ? s.click.get() : s.down.get();
        if (pressed != &handler) continue;
        // A dragged slider stays held wherever the pointer goes; a button only while over it.
        if (s.dragging) {
            if (s.drag.get() == &handler) return true;
            continue;
        }
        SceneObject* hit = topmostAt(s.position);
        if (handlerFor(hit, kPointerClick) == &handler || handlerFor(hit, kPointerDown) == &handler)
            return true;
    }
    return false;
}

void EventSystem::releaseAll() {
    // The map is emptied first, so handlers see no pointer down and may press again without
    // disturbing this loop. The clear() is needed because a moved-from map has no guaranteed
    // content.
    auto all = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, s] : all) {
        PointerEvent e = event(id, s, glm::vec2(0.0f));
        deliver(s.up, kPointerUp, [&](PointerHandler& h) { h.onPointerUp(e); });
        if (s.dragging) deliver(s.drag, kEndDrag, [&](PointerHandler& h) { h.onEndDrag(e); });
    }
}

// Tests from the general to the particular: active, on a live canvas, something hit, the right
// thing hit, and last whether its widget responds. The first failure decides the outcome. For the
// first two, point stays at (0, 0) and must not be pressed.
ClickReport EventSystem::reach(SceneObject& object) const {
    ClickReport r;
    if (object.isDestroyed() || !object.activeInHierarchy()) {
        r.outcome = ClickReport::Outcome::Inactive;
        r.problem = object.path() + " is not active";
        return r;
    }
    const RectTransform::Placement at = RectTransform::placementOf(object);
    const Canvas* canvas = at.canvas;
    if (!canvas || !canvas->isActiveAndEnabled()) {
        r.outcome = ClickReport::Outcome::NoCanvas;
        r.problem = object.path() + " is under no live canvas";
        return r;
    }
    r.point = at.screenRect().center();
    SceneObject* hit = topmostAt(r.point);
    if (hit) r.hitPath = hit->path();
    if (!hit) {
        r.outcome = ClickReport::Outcome::Missed;
        const glm::vec2 screen = UiSettings::screenSize();
        if (!Rect{glm::vec2(0.0f), screen}.contains(r.point))
            r.problem = object.path() + ": its centre " + pointText(r.point) + " is off the screen";
        else if (const CanvasGroup* g = CanvasGroup::transparentAt(object))
            r.problem = object.path() + " is under " + g->object().path() +
                        ", a canvas group that lets raycasts through";
        else
            r.problem = "nothing at " + pointText(r.point) + " takes pointer hits (" +
                        object.path() + " has no raycast-target graphic there)";
    } else if (hit != &object && !hit->isDescendantOf(object)) {
        r.outcome = ClickReport::Outcome::Covered;
        r.problem = object.path() + " is covered by " + r.hitPath;
    } else {
        r.outcome = ClickReport::Outcome::Hit;
        // The search starts at what was hit, so the widget may be the object, a child or a parent
        // of it. A handler that is not a Selectable has no interactable state and leaves the
        // outcome at Hit.
        auto* sel = dynamic_cast<Selectable*>(handlerFor(hit, kPointerClick | kPointerDown));
        if (sel && !sel->isInteractable()) {
            r.outcome = ClickReport::Outcome::NotInteractable;
            r.problem = sel->object().path() + " is not interactable";
            if (const CanvasGroup* g = CanvasGroup::nonInteractableAt(sel->object()))
                r.problem += " (canvas group on " + g->object().path() + ")";
        }
    }
    return r;
}

ClickReport EventSystem::clickObject(SceneObject& object) {
    // The verdict comes before the click runs: the click may change or destroy anything.
    const ClickReport r = reach(object);
    // Other failures still press: if the object is covered, whatever covers it receives the click,
    // as it would from a player.
    if (r.outcome == ClickReport::Outcome::Inactive || r.outcome == ClickReport::Outcome::NoCanvas)
        return r;
    pointerDown(kScriptPointer, r.point);
    pointerUp(kScriptPointer, r.point);
    return r;
}

ClickReport EventSystem::dragObject(SceneObject& from, SceneObject& to) {
    const ClickReport r = reach(from);
    if (r.outcome == ClickReport::Outcome::Inactive || r.outcome == ClickReport::Outcome::NoCanvas)
        return r;
    const glm::vec2 end = RectTransform::placementOf(to).screenRect().center();
    constexpr int kMoves = 4;
    pointerDown(kScriptPointer, r.point);
    // Over 100 pixels the moves land at 25, 50, 75 and 100, so the default threshold of 10 is
    // passed on the first. Over less than the threshold no drag begins, and the release can count
    // as a click.
    for (int i = 1; i <= kMoves; ++i)
        pointerMove(kScriptPointer, r.point + (end - r.point) * (float(i) / kMoves));
    pointerUp(kScriptPointer, end);
    return r;
}

}  // namespace platform::ui
