#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::ui {

// Settings for a whole subtree. Alphas of nested groups multiply; one group that is not
// interactable makes every selectable below it inert; a group that does not block raycasts
// makes its subtree invisible to pointer hit tests. Disabled groups count for nothing.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void describe(Schema<CanvasGroup>& s);

    void setAlpha(float a);

    // Over the object and its ancestors.
    static float alphaAt(const SceneObject& object);
    static bool interactableAt(const SceneObject& object);
    // The nearest group on the object or above it that lets raycasts through, or null.
    static const CanvasGroup* transparentAt(const SceneObject& object);
    static const CanvasGroup* nonInteractableAt(const SceneObject& object);
};

}  // namespace platform::ui
