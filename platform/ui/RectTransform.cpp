/*
 * Turns anchored rects into positions by walking from an object up to its root and then composing
 * placements back down. Each step lays the child out in its parent's unscaled rect and gathers
 * scales and offsets separately in toCanvas. Nothing is cached here, so each query repeats the
 * walk and sees the current fields.
 */
#include "RectTransform.h"

#include <vector>

#include "Canvas.h"
#include "UiSettings.h"
#include "platform/runtime/SceneObject.h"

namespace platform::ui {

void RectTransform::describe(Schema<RectTransform>& s) {
    s.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

// Per axis, with a parent from 0 to 200, anchors 0 and 1, pivot 0.5, no anchoredPosition and
// sizeDelta -20: the size is 180, the pivot lands at 100, and the rect runs from 10 to 190.
Rect RectTransform::layoutIn(const Rect& parent) const {
    const glm::vec2 size = parent.size();
    const glm::vec2 a0 = parent.min + size * anchorMin;
    const glm::vec2 a1 = parent.min + size * anchorMax;
    const glm::vec2 own = (a1 - a0) + sizeDelta;
    const glm::vec2 pivotAt = a0 + (a1 - a0) * pivot + anchoredPosition;
    const glm::vec2 min = pivotAt - own * pivot;
    return {min, min + own};
}

RectTransform::Placement RectTransform::placeChild(const Placement& parent,
                                                   const SceneObject& child) {
    Placement p = parent;
    const RectTransform* rt = child.getComponent<RectTransform>();
    glm::vec2 pivotAt;
    if (rt) {
        p.layout = rt->layoutIn(parent.layout);
        pivotAt = p.layout.min + p.layout.size() * rt->pivot;
    } else {
        pivotAt = p.layout.center();
    }
    const auto& t = child.transform();
    // A scale of 2 about a pivot at 100 gives the offset 100 * (1 - 2) = -100, so the point 100
    // maps to itself.
    const glm::vec2 s{t.localScale.x, t.localScale.y};
    // Scale about the pivot, then shift by the local position.
    const UiAffine local{s, pivotAt * (1.0f - s) + glm::vec2(t.localPosition)};
    // The child's own mapping applies first, then its ancestors'; swapping them would leave the
    // child's offset unscaled by its parents.
    p.toCanvas = parent.toCanvas.after(local);
    return p;
}

namespace {

const Canvas* canvasOn(const SceneObject& o) {
    const Canvas* c = o.getComponent<Canvas>();
    return c;
}

}  // namespace

RectTransform::Placement RectTransform::placementOf(const SceneObject& object) {
    // The path from the root canvas (or the scene root) down to the object.
    std::vector<const SceneObject*> chain;
    size_t canvasAt = SIZE_MAX;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        // A later match overwrites an earlier one, so the outermost of nested canvases is the
        // root.
        if (canvasOn(*o)) canvasAt = chain.size();
        chain.push_back(o);
    }
    Placement p;
    size_t first;
    if (canvasAt != SIZE_MAX) {
        const Canvas* c = canvasOn(*chain[canvasAt]);
        p.layout = c->rect();
        p.canvasScale = c->scaleFactor();
        p.canvas = c;
        first = canvasAt;  // the canvas object itself fills the canvas
    } else {
        p.layout = {glm::vec2(0.0f), UiSettings::screenSize()};
        first = chain.size();
    }
    // Starts at first - 1, the child just below the canvas, and ends at the object itself,
    // chain[0]. For the canvas object the loop does not run.
    for (size_t i = first; i-- > 0;) p = placeChild(p, *chain[i]);
    return p;
}

const Canvas* RectTransform::canvas() const {
    return placementOf(object()).canvas;
}

}  // namespace platform::ui
