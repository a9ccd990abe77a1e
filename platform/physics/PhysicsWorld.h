#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/CurrentInstance.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btGhostPairCallback;

namespace platform::physics {

class Rigidbody;
class ShapeCollider;

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    ShapeCollider* collider = nullptr;
    std::string tag;  // the tag of the collider's object
};

// The simulation of one runtime, stepped in its fixed-step phase:
//
//   PhysicsWorld physics(runtime);
//   runtime.addSystem(physics);
//
// Make it after the runtime and let it go before; while it lives it is current(), and the
// colliders and bodies enabled meanwhile join it. Every step is 1/60 s whatever the runtime's
// fixed step, and a frame runs at most kMaxStepsPerFrame of them (a stall slows the game down
// rather than spiralling). Runs repeat bit for bit given the same inputs in the same order.
// Trigger enters are delivered after the step that found them, to the trigger's object and then
// to the other's, once per entry; once a handler destroys either side, the rest is dropped.
// When a trigger riding on a body meets a static one, the static trigger counts as the trigger.
class PhysicsWorld : public System, public Lifetime, public CurrentInstance<PhysicsWorld> {
public:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int kMaxStepsPerFrame = 3;

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The newest world still alive, or null.
    static PhysicsWorld* current();

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    void onFixedStep(float) override;
    // One step now, outside the frame's budget (tests, benchmarks, tools).
    void step();
    uint64_t stepCount() const { return steps_; }

    // The nearest collider along the ray; direction need not be normalised. Triggers are skipped
    // unless asked for, and so is the body `passThrough` (a car looking for the ground under it).
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance,
                                      QueryTriggers triggers = QueryTriggers::Ignore,
                                      const Rigidbody* passThrough = nullptr);
    std::optional<RaycastHit> linecast(const glm::vec3& from, const glm::vec3& to,
                                       QueryTriggers triggers = QueryTriggers::Ignore,
                                       const Rigidbody* passThrough = nullptr);

    btDiscreteDynamicsWorld& bulletWorld() { return *world_; }

    // Used by colliders and bodies as they are enabled and disabled.
    void add(ShapeCollider& collider);
    void remove(ShapeCollider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);

private:
    friend class Rigidbody;
    friend class CharacterController;

    void reconcile();
    void bindBody(Rigidbody& body, ShapeCollider* collider);
    void unbindCollider(ShapeCollider& collider);
    void bindCollider(ShapeCollider& collider, Rigidbody* body);
    void addBodyToWorld(Rigidbody& body);
    void removeBodyFromWorld(Rigidbody& body);
    void syncBeforeStep();
    void syncAfterStep();
    void findTriggerEnters();

    Runtime& runtime_;
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btGhostPairCallback> ghostPairs_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<ShapeCollider*> colliders_;  // in joining order, which fixes Bullet's order
    std::vector<Rigidbody*> bodies_;
    bool dirty_ = false;
    uint64_t steps_ = 0;
    uint64_t budgetFrame_ = UINT64_MAX;
    int stepsThisFrame_ = 0;
};

// A line cast in the current world, solid colliders only; none without a world. Game code asks
// here rather than for the world itself.
std::optional<RaycastHit> linecastInCurrentWorld(const glm::vec3& from, const glm::vec3& to);

}  // namespace platform::physics
