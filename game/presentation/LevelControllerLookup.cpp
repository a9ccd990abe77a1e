/*
 * Resolves the controller's type by its registered name, then visits the live objects until one
 * active in the hierarchy carries that component. The first match is kept, and an unregistered
 * name gives null without a visit.
 */
#include "LevelControllerLookup.h"

#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

platform::Component* findLevelController() {
    const platform::TypeInfo* type = platform::ComponentRegistry::instance().find("GameManager");
    if (!type) return nullptr;
    platform::Component* found = nullptr;
    platform::Runtime::current().visitLive([&](platform::SceneObject& o) {
        if (found || !o.activeInHierarchy()) return false;
        found = o.getComponent(*type);
        return !found;
    });
    return found;
}

}  // namespace game
