/*
 * Registers OnFootControls with the shared component registry under the name "OnFootControls".
 */
#include "registerInputComponents.h"

#include "OnFootControls.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform::input {

void registerInputComponents() {
    ComponentRegistry::instance().add<OnFootControls>("OnFootControls");
}

}  // namespace platform::input
