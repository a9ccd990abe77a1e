#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "RectTransform.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform {
class Runtime;
}

namespace platform::ui {

// The root of a screen-space UI tree. It covers the whole screen; the UI below it is laid out in
// canvas units, scaled to the screen by mixing the width and height ratios to the reference
// resolution: in log space, matchWidthOrHeight 0 follows the width, 1 the height, 0.5 (the
// default) halfway between. A canvas below another canvas has no effect of its own: the topmost
// one lays out, scales and sorts the whole tree.
// Expand ignores matchWidthOrHeight and scales by the smaller ratio, so the whole reference
// layout stays on screen in a narrow, tall or very wide window.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;  // higher draws later, on top
    // False where the arrow keys and the stick steer (a driving HUD): there only Tab and the
    // d-pad move the keyboard focus.
    bool arrowNavigation = true;

    static void describe(Schema<Canvas>& s);

    void onCreate() override;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas in canvas units: the screen divided by the scale factor.
    glm::vec2 size() const;
    Rect rect() const { return {glm::vec2(0.0f), size()}; }
    bool isRootCanvas() const;

    static float scaleFactorFor(glm::vec2 reference, float match, glm::vec2 screen);
    // Live root canvases (active and enabled) in draw order: by sort order, then in scene order.
    static std::vector<Canvas*> liveCanvases(Runtime& runtime);

private:
    glm::vec2 reference() const;
};

}  // namespace platform::ui
