/*
 * Adds Animator and ClipPlayer to the shared component registry, each under a string equal to its
 * class name.
 */
#include "registerAnimationComponents.h"

#include "Animator.h"
#include "ClipPlayer.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform {

void registerAnimationComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<Animator>("Animator");
    r.add<ClipPlayer>("ClipPlayer");
}

}  // namespace platform
