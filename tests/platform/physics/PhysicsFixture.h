/*
 * Gives the physics tests a runtime with a PhysicsWorld installed as a system, and short helpers
 * that build objects with colliders and bodies. A test creates its objects, adjusts the components
 * through the returned references, then calls frames to let the simulation run.
 */
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/Runtime.h"

namespace physicstest {

using namespace platform::physics;
using platform::SceneObject;

// A runtime with its physics installed; frames step by 1/60 s, one physics step each.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { rt.addSystem(world); }

    void frames(int count) { rt.runFrames(count); }

    SceneObject& object(const std::string& name, glm::vec3 position, std::string tag = "Untagged") {
        SceneObject& o = rt.createObject(name);
        o.transform().localPosition = position;
        o.setTag(std::move(tag));
        return o;
    }
    BoxCollider& box(SceneObject& o, glm::vec3 size, bool trigger = false) {
        auto& b = o.addComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    // A floor whose top face is at y = 0.
    SceneObject& ground(std::string tag = "Ground") {
        // The box is 1 m high and centred on its object, so y = -0.5 puts the top face at 0.
        SceneObject& g = object("Ground", {0, -0.5f, 0}, std::move(tag));
        box(g, {40, 1, 40});
        return g;
    }
    Rigidbody& ball(SceneObject& o, float radius = 0.5f) {
        auto& s = o.addComponent<SphereCollider>();
        s.radius = radius;
        return o.addComponent<Rigidbody>();
    }

    // Declared before world, which is built from it; members are destroyed in reverse, so the
    // world goes first.
    platform::Runtime rt;
    PhysicsWorld world{rt};
};

}  // namespace physicstest
