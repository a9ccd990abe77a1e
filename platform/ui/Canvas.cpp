/*
 * Turns the screen size into canvas units and finds the canvases that head a UI tree. The scale
 * factor comes from the screen and a reference resolution, and the canvas size is the screen
 * divided by that factor, so both follow a resized window with nothing cached.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "UiSettings.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace platform::ui {

void Canvas::describe(Schema<Canvas>& s) {
    s.field("referenceResolution", &Canvas::referenceResolution)
        .field("screenMatchMode", &Canvas::screenMatchMode, {"MatchWidthOrHeight", "Expand"})
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder)
        .field("arrowNavigation", &Canvas::arrowNavigation);
}

void Canvas::onCreate() {
    // Negating the whole test makes a NaN component fail it too.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        Log::warning("Canvas " + object().path() +
                     ": referenceResolution must be positive; using 1280x720");
}

glm::vec2 Canvas::reference() const {
    if (referenceResolution.x > 0 && referenceResolution.y > 0) return referenceResolution;
    return UiSettings::defaultScreenSize();
}

// Mixes the ratios as powers of two. A screen half as wide and twice as high as the reference
// gives w = -1 and h = 1, so match 0.5 yields a scale of 1, where averaging 0.5 and 2 would give
// 1.25.
float Canvas::scaleFactorFor(glm::vec2 reference, float match, glm::vec2 screen) {
    match = std::clamp(match, 0.0f, 1.0f);
    const float w = std::log2(screen.x / reference.x);
    const float h = std::log2(screen.y / reference.y);
    return std::exp2(w + (h - w) * match);
}

float Canvas::scaleFactor() const {
    if (screenMatchMode == ScreenMatchMode::Expand) {
        const glm::vec2 screen = UiSettings::screenSize(), ref = reference();
        // A 1920x720 screen with a 1280x720 reference has ratios 1.5 and 1, so the scale is 1 and
        // the canvas becomes 1920 units wide.
        return std::min(screen.x / ref.x, screen.y / ref.y);
    }
    return scaleFactorFor(reference(), matchWidthOrHeight, UiSettings::screenSize());
}

glm::vec2 Canvas::size() const {
    return UiSettings::screenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = object().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

std::vector<Canvas*> Canvas::liveCanvases(Runtime& runtime) {
    std::vector<Canvas*> out;
    runtime.visitLive([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        // A disabled canvas is left out but still ends the walk here, so canvases nested in it do
        // not become roots.
        if (Canvas* c = o.getComponent<Canvas>()) {
            if (c->enabled()) out.push_back(c);
            return false;  // canvases below it are part of its tree
        }
        return true;
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

}  // namespace platform::ui
