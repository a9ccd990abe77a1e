/*
 * Waits for a collider tagged "fail" to enter, then activates up to two hint objects, passing over
 * empty entries.
 */
#include "TutorialEnable.h"

#include "platform/runtime/SceneObject.h"

namespace game {

void TutorialEnable::describe(platform::Schema<TutorialEnable>& s) {
    s.field("Hand", &TutorialEnable::Hand);
}

void TutorialEnable::onTriggerEnter(platform::Collider& other) {
    if (!other.object().compareTag("fail")) return;
    for (size_t i = 0; i < Hand.size() && i < 2; ++i)
        if (Hand[i]) Hand[i]->setActive(true);
}

}  // namespace game
