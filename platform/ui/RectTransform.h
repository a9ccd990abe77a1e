#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::ui {

class Canvas;

// An axis-aligned rectangle; y grows upwards (origin at the bottom left, as on the canvas).
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool operator==(const Rect&) const = default;
};

// Per-axis scale, then offset. The UI ignores rotation, so this is all a subtree's scales and
// offsets add up to.
struct UiAffine {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 apply(glm::vec2 p) const { return p * scale + offset; }
    Rect apply(const Rect& r) const {
        glm::vec2 a = apply(r.min), b = apply(r.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
    // This mapping after `inner`.
    UiAffine after(const UiAffine& inner) const {
        return {scale * inner.scale, scale * inner.offset + offset};
    }
};

// Anchored layout. The rect is placed inside the parent's rect (the canvas's rect at the root of
// a canvas): the anchors pick a region of the parent, sizeDelta is what the rect adds to that
// region, and the pivot, moved by anchoredPosition from its place between the anchors, is the
// point the rect grows from and scales about. The object's local scale (x, y) scales the rect
// and everything below it about the pivot; its local position (x, y) is an extra offset in the
// parent's units, zero unless code moves it. Rotation is ignored.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    static void describe(Schema<RectTransform>& s);

    // Where an object sits: its layout rect in canvas units (before any scale or offset), the
    // mapping from there to canvas units that the scales and offsets of it and its parents make,
    // and the canvas's pixels per unit.
    struct Placement {
        Rect layout;
        UiAffine toCanvas;
        float canvasScale = 1.0f;
        const Canvas* canvas = nullptr;
        Rect worldRect() const { return toCanvas.apply(layout); }
        Rect screenRect() const {
            Rect w = worldRect();
            return {w.min * canvasScale, w.max * canvasScale};
        }
    };

    // Any object below a canvas has a placement; one without a RectTransform fills its parent.
    // An object under no canvas is laid out in the screen at one pixel per unit.
    static Placement placementOf(const SceneObject& object);
    static Placement placeChild(const Placement& parent, const SceneObject& child);

    // The layout rect inside a parent rect, before scales and offsets.
    Rect layoutIn(const Rect& parent) const;
    Rect rect() const { return placementOf(object()).layout; }
    // In canvas units and in screen pixels, with every scale and offset applied.
    Rect worldRect() const { return placementOf(object()).worldRect(); }
    Rect screenRect() const { return placementOf(object()).screenRect(); }
    // The root canvas this rect lays out in, or null.
    const Canvas* canvas() const;
};

}  // namespace platform::ui
