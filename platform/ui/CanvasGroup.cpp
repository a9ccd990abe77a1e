/*
 * Answers what the canvas groups on an object and its ancestors add up to. All queries share one
 * walk from the object upwards that skips disabled and destroyed groups; nothing is cached, so a
 * changed field counts at the next query.
 */
#include "CanvasGroup.h"

#include <algorithm>

#include "platform/runtime/SceneObject.h"

namespace platform::ui {

void CanvasGroup::describe(Schema<CanvasGroup>& s) {
    s.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .op("SetAlpha", &CanvasGroup::setAlpha);
}

void CanvasGroup::setAlpha(float a) {
    alpha = std::clamp(a, 0.0f, 1.0f);
}

namespace {

// Hands groups to fn from the nearest outwards and stops as soon as fn returns false.
template <class F>
void forEachGroup(const SceneObject& object, F&& fn) {
    for (const SceneObject* o = &object; o; o = o->parent())
        for (size_t i = 0; i < o->componentCount(); ++i) {
            const Component& c = o->component(i);
            if (c.isDestroyed() || !c.enabled()) continue;
            if (auto* g = dynamic_cast<const CanvasGroup*>(&c))
                if (!fn(*g)) return;
        }
}

}  // namespace

float CanvasGroup::alphaAt(const SceneObject& object) {
    float a = 1.0f;
    forEachGroup(object, [&](const CanvasGroup& g) {
        // Clamped again because alpha is a public field that can be set without setAlpha. Two
        // nested groups at 0.5 give 0.25.
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

const CanvasGroup* CanvasGroup::nonInteractableAt(const SceneObject& object) {
    const CanvasGroup* found = nullptr;
    forEachGroup(object, [&](const CanvasGroup& g) {
        if (!g.interactable) found = &g;
        // Stopping at the first match makes the result the nearest group, which callers name in
        // their reports.
        return !found;
    });
    return found;
}

bool CanvasGroup::interactableAt(const SceneObject& object) {
    return nonInteractableAt(object) == nullptr;
}

const CanvasGroup* CanvasGroup::transparentAt(const SceneObject& object) {
    const CanvasGroup* found = nullptr;
    forEachGroup(object, [&](const CanvasGroup& g) {
        if (!g.blocksRaycasts) found = &g;
        return !found;
    });
    return found;
}

}  // namespace platform::ui
