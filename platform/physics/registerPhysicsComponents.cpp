/*
 * Ties physics component types to the strings that scene files name them by, so changing a string
 * breaks the scenes that use it. ShapeCollider is absent because its buildShape is pure virtual:
 * it cannot be created by itself.
 */
#include "registerPhysicsComponents.h"

#include "BoxCollider.h"
#include "CapsuleCollider.h"
#include "CharacterController.h"
#include "HeightfieldCollider.h"
#include "MeshCollider.h"
#include "Rigidbody.h"
#include "SphereCollider.h"
#include "TriggerRelay.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform::physics {

void registerPhysicsComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<Rigidbody>("Rigidbody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<HeightfieldCollider>("HeightfieldCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<CharacterController>("CharacterController");
    r.add<TriggerRelay>("TriggerRelay");
}

}  // namespace platform::physics
