/*
 * Runs a Bullet dynamics world for one runtime and keeps it in line with the scene objects.
 * Joining and leaving mark the lists dirty; reconcile later works out whether a collider shapes a
 * body, becomes a ghost as a trigger, or gets a collision object of its own. A step reconciles,
 * pushes object poses into Bullet, simulates, writes body poses back, and then finds and sends
 * trigger enters. Casts reconcile as well but push no poses. Bullet's user pointers lead from a
 * hit or contact back to its ShapeCollider, so unbinding has to undo them before a shape goes
 * away.
 */
#include "PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "BulletConvert.h"
#include "Rigidbody.h"
#include "ShapeCollider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

namespace {

// Who meets whom. Triggers see only moving things, so a checkpoint does not "enter" the terrain.
// A trigger riding on a body is one of them for the static triggers (the car's crash sensor
// meets the water), but two static triggers never meet, nor do two riding ones.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
// CharacterFilter is 32, so this bit is 64.
constexpr int kMovingTriggerGroup = btBroadphaseProxy::CharacterFilter << 1;  // past Bullet's own
constexpr int kMovers = kDynamicGroup | kKinematicGroup | btBroadphaseProxy::CharacterFilter;
constexpr int kAll = btBroadphaseProxy::AllFilter;

// The offset is in the object's own axes, so it turns with the object before it is added to the
// position.
btTransform objectTransform(const SceneObject& o, const glm::vec3& offset) {
    const glm::quat r = o.transform().rotation();
    const glm::vec3 p = o.transform().position() + r * offset;
    return btTransform(toBt(r), toBt(p));
}

// Where a collider's Bullet object goes: a character's capsule stays upright.
// `position` is the object's world position, known already.
btTransform placement(const ShapeCollider& c, const glm::vec3& offset, bool upright,
                      const glm::vec3& position) {
    // With offset (0, 1, 0) and an object tipped on its side, the upright case still puts the
    // shape one metre above the position, while this one swings it out sideways.
    if (!upright) {
        const glm::quat r = c.object().transform().rotation();
        return btTransform(toBt(r), toBt(position + r * offset));
    }
    return btTransform(btQuaternion::getIdentity(), toBt(position + offset));
}
btTransform placement(const ShapeCollider& c, const glm::vec3& offset, bool upright) {
    return placement(c, offset, upright, c.object().transform().position());
}

ShapeCollider* colliderOf(const btCollisionObject* o) {
    return o ? static_cast<ShapeCollider*>(o->getUserPointer()) : nullptr;
}

// The body on the object or its nearest ancestor that has one in the world: what moves it.
Rigidbody* carrierOf(const SceneObject& object, const std::vector<Rigidbody*>& bodies) {
    // The search starts at the object itself, so its own body wins over one on a parent.
    for (const SceneObject* o = &object; o; o = o->parent())
        for (Rigidbody* b : bodies)
            if (&b->object() == o) return b;
    return nullptr;
}

// Skips triggers when asked, one body when asked, and anything whose object is being destroyed.
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, bool ignoreTriggers,
               const btCollisionObject* passThrough)
        : ClosestRayResultCallback(from, to),
          ignoreTriggers(ignoreTriggers),
          passThrough(passThrough) {}

    // Bullet asks this for a candidate before testing its shape, so a refused object neither hits
    // nor hides what lies behind it. A body with no collider has a null user pointer and is
    // refused too.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (ignoreTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        if (passThrough && o == passThrough) return false;
        const ShapeCollider* c = colliderOf(o);
        return c && !c->isDestroyed();
    }

    bool ignoreTriggers;
    const btCollisionObject* passThrough;
};

}  // namespace

// The header declares the members in this order, so the world is destroyed first, while the
// solver, broadphase, dispatcher and configuration it points to still exist.
PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      ghostPairs_(std::make_unique<btGhostPairCallback>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
    // Without this no ghost object ever learns of an overlap.
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairs_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
}

PhysicsWorld::~PhysicsWorld() {
    endLife();
    runtime_.removeSystem(*this);
    // Components may outlive the world: take their Bullet objects out while both exist.
    while (!colliders_.empty()) remove(*colliders_.back());
    while (!bodies_.empty()) remove(*bodies_.back());
}

PhysicsWorld* PhysicsWorld::current() {
    return currentOrNull();
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(world_->getGravity());
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    world_->setGravity(toBt(g));
    for (Rigidbody* b : bodies_) b->wake();
}

// Only lists the collider; its Bullet object is made at the next reconcile. A collider and a body
// on one object can therefore be enabled in either order. Adding twice does nothing.
void PhysicsWorld::add(ShapeCollider& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) != colliders_.end()) return;
    colliders_.push_back(&c);
    c.world_.reset(this);
    dirty_ = true;
}

void PhysicsWorld::remove(ShapeCollider& c) {
    auto it = std::find(colliders_.begin(), colliders_.end(), &c);
    if (it == colliders_.end()) return;
    unbindCollider(c);
    for (Rigidbody* b : bodies_)
        if (b->collider_ == &c) bindBody(*b, nullptr);
    colliders_.erase(it);
    c.world_.reset();
    // If the collider was shaping a body, the next reconcile can give that body to another solid
    // collider on the same object.
    dirty_ = true;
}

// Unlike a collider, a body enters the Bullet world at once, with whatever shape it holds;
// reconcile gives it a collider's shape later.
void PhysicsWorld::add(Rigidbody& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) != bodies_.end()) return;
    bodies_.push_back(&b);
    b.world_.reset(this);
    b.body();
    b.body_->setWorldTransform(objectTransform(b.object(), glm::vec3(0.0f)));
    // Recording the starting pose keeps the next syncBeforeStep from taking it for a move made by
    // game code.
    b.syncedPosition_ = b.object().transform().position();
    b.syncedRotation_ = b.object().transform().rotation();
    addBodyToWorld(b);
    dirty_ = true;
}

void PhysicsWorld::remove(Rigidbody& b) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &b);
    if (it == bodies_.end()) return;
    // Triggers riding on it become static ones at the next reconcile.
    for (ShapeCollider* c : colliders_)
        if (c->carrier_ == &b) unbindCollider(*c);
    if (ShapeCollider* c = b.collider_) {
        // This puts the body back into the world without the collider's shape; removeBodyFromWorld
        // below then takes it out for good.
        unbindCollider(*c);
        b.collider_ = nullptr;
    }
    removeBodyFromWorld(b);
    // The btRigidBody lives on inside the Rigidbody, so it is left with its own empty shape and no
    // pointer to a collider.
    b.body_->setCollisionShape(b.noShape_.get());
    b.body_->setUserPointer(nullptr);
    bodies_.erase(it);
    b.world_.reset();
    dirty_ = true;
}

void PhysicsWorld::addBodyToWorld(Rigidbody& b) {
    if (b.inWorld_) return;
    const bool kin = b.effectivelyKinematic();
    // Bullet pairs two objects only if each one's mask holds the other's group, so a kinematic
    // body never meets static or kinematic objects. The body's flags must be settled by now:
    // Bullet hands world gravity here only to bodies that are neither static nor kinematic.
    world_->addRigidBody(b.body_.get(), kin ? kKinematicGroup : kDynamicGroup,
                         kin ? kAll & ~(kStaticGroup | kKinematicGroup) : kAll);
    b.inWorld_ = true;
}

void PhysicsWorld::removeBodyFromWorld(Rigidbody& b) {
    if (!b.inWorld_) return;
    world_->removeRigidBody(b.body_.get());
    b.inWorld_ = false;
}

// Takes the body out of the world, swaps its shape and puts it back, since its group and mask
// depend on whether the new shape makes it kinematic. A null collider leaves the empty shape.
void PhysicsWorld::bindBody(Rigidbody& b, ShapeCollider* c) {
    removeBodyFromWorld(b);
    b.collider_ = c;
    btCollisionShape* shape = b.noShape_.get();
    if (c && c->shape()) {
        shape = c->shape();
        // Bullet keeps a body's shape at the body's origin, so an offset needs a compound with one
        // shifted child. For offset (0, 0.5, 0) the child sits half a metre up while the body's
        // origin stays at the object's position.
        if (c->offset() != glm::vec3(0.0f)) {
            c->shifted_ = std::make_unique<btCompoundShape>();
            c->shifted_->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(c->offset())),
                                       c->shape());
            shape = c->shifted_.get();
        }
    }
    b.body_->setCollisionShape(shape);
    b.body_->setUserPointer(c);
    // Must follow both the new collider_ and the new shape: the first decides whether the body is
    // kinematic, the second its inertia.
    b.applyMassProps();
    addBodyToWorld(b);
}

// Undoes whatever bindCollider did and leaves the collider listed in Mode::None. It does nothing
// harmful to a collider that was never bound, so reconcile calls it before every change of mode.
void PhysicsWorld::unbindCollider(ShapeCollider& c) {
    // The inside_ lists hold plain pointers, so this collider is struck from all of them. If it is
    // bound again while still inside a trigger, that counts as a new enter.
    for (ShapeCollider* t : colliders_) std::erase(t->inside_, &c);
    c.inside_.clear();
    if (c.ownObject_) {
        world_->removeCollisionObject(c.ownObject_.get());
        c.ownObject_.reset();
    }
    c.placedFrom_.clear();
    if (c.body_ && c.body_->collider_ == &c) {
        // The body keeps no pointer into a shape that is going away.
        Rigidbody& b = *c.body_;
        removeBodyFromWorld(b);
        b.collider_ = nullptr;
        b.body_->setCollisionShape(b.noShape_.get());
        b.body_->setUserPointer(nullptr);
        b.applyMassProps();
        addBodyToWorld(b);
    }
    // The compound goes only after the body has let go of it.
    c.shifted_.reset();
    c.body_ = nullptr;
    c.carrier_ = nullptr;
    c.mode_ = ShapeCollider::Mode::None;
}

void PhysicsWorld::bindCollider(ShapeCollider& c, Rigidbody* body) {
    if (!c.shape()) return;  // its fields were refused, and the log says why
    if (c.isTrigger) {
        // For a trigger, `body` is the one it rides on, if any.
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(c.shape());
        ghost->setCollisionFlags(ghost->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips a pair when both sides are inactive. Keeping the ghost awake keeps its
        // contacts with sleeping bodies up to date.
        ghost->setActivationState(DISABLE_DEACTIVATION);
        ghost->setWorldTransform(objectTransform(c.object(), c.offset()));
        ghost->setUserPointer(&c);
        // The sensor always overlaps its own chassis: Bullet need not even look at that pair.
        if (body) ghost->setIgnoreCollisionCheck(body->body_.get(), true);
        world_->addCollisionObject(ghost.get(), body ? kMovingTriggerGroup : kTriggerGroup,
                                   kMovers | (body ? kTriggerGroup : kMovingTriggerGroup));
        c.ownObject_ = std::move(ghost);
        c.carrier_ = body;
        c.mode_ = body ? ShapeCollider::Mode::MovingTrigger : ShapeCollider::Mode::Trigger;
    } else if (body) {
        c.body_ = body;
        bindBody(*body, &c);
        c.mode_ = ShapeCollider::Mode::Body;
    } else {
        // A collider that follows its object becomes a kinematic object, which syncBeforeStep
        // moves; any other solid one without a body is placed here and then stays put until it is
        // bound again.
        const bool moving = c.followsItsObject();
        auto fixed = std::make_unique<btCollisionObject>();
        fixed->setCollisionShape(c.shape());
        fixed->setCollisionFlags(fixed->getCollisionFlags() |
                                 (moving ? btCollisionObject::CF_KINEMATIC_OBJECT
                                         : btCollisionObject::CF_STATIC_OBJECT));
        if (moving) fixed->setActivationState(DISABLE_DEACTIVATION);
        fixed->setWorldTransform(placement(c, c.offset(), moving));
        fixed->setUserPointer(&c);
        if (moving)
            world_->addCollisionObject(fixed.get(), kKinematicGroup,
                                       kAll & ~(kStaticGroup | kKinematicGroup));
        else
            world_->addCollisionObject(fixed.get(), kStaticGroup, kAll & ~kStaticGroup);
        c.ownObject_ = std::move(fixed);
        c.mode_ = moving ? ShapeCollider::Mode::Moving : ShapeCollider::Mode::Static;
    }
}

// Compares the mode each collider should have with the one it has, and rebinds only where they
// differ. Colliders are visited in joining order, so the earlier of two solid ones on a body's
// object gets the body.
void PhysicsWorld::reconcile() {
    if (!dirty_) return;
    dirty_ = false;
    for (ShapeCollider* c : colliders_) {
        Rigidbody* body = nullptr;
        for (Rigidbody* b : bodies_)
            if (&b->object() == &c->object()) body = b;
        Rigidbody* carrier = nullptr;
        ShapeCollider::Mode want =
            c->followsItsObject() ? ShapeCollider::Mode::Moving : ShapeCollider::Mode::Static;
        if (c->isTrigger) {
            // A trigger may ride on an ancestor's body, whereas a solid collider joins only a body
            // on its very own object.
            carrier = carrierOf(c->object(), bodies_);
            want = carrier ? ShapeCollider::Mode::MovingTrigger : ShapeCollider::Mode::Trigger;
        } else if (body) {
            // A body has one shape: the first solid collider on its object.
            const bool taken = body->collider_ && body->collider_ != c;
            want = taken ? ShapeCollider::Mode::None : ShapeCollider::Mode::Body;
        }
        // The mode alone is not enough. A trigger riding on its grandparent's body stays a
        // MovingTrigger when its parent gains a body, but it has to change carrier.
        const bool same =
            c->mode_ == want &&
            (want != ShapeCollider::Mode::Body || (c->body_ == body && body->collider_ == c)) &&
            (want != ShapeCollider::Mode::MovingTrigger || c->carrier_ == carrier);
        if (same) continue;
        unbindCollider(*c);
        if (want == ShapeCollider::Mode::None) {
            Log::warning("Rigidbody on " + c->object().path() +
                         " takes its first solid collider only; another is ignored");
            continue;
        }
        bindCollider(*c, want == ShapeCollider::Mode::Body ? body : carrier);
        if (!c->shape()) c->mode_ = want;  // refused shape: remember, so it is not retried
    }
}

// Brings bindings and poses up to date before Bullet simulates. Kinematic bodies take their
// object's pose at every step; dynamic ones only when the object differs from the pose last
// written by syncAfterStep or recorded on joining.
void PhysicsWorld::syncBeforeStep() {
    reconcile();
    for (Rigidbody* b : bodies_) {
        btRigidBody& body = *b->body_;
        const Transform& t = b->object().transform();
        if (b->effectivelyKinematic()) {
            body.setWorldTransform(objectTransform(b->object(), glm::vec3(0.0f)));
            continue;
        }
        // Game code moved the object: the body jumps there.
        if (t.position() != b->syncedPosition_ || t.rotation() != b->syncedRotation_) {
            body.setWorldTransform(objectTransform(b->object(), glm::vec3(0.0f)));
            // A sleeping body would not be simulated at its new place. Its velocity is left as it
            // was.
            body.activate(true);
        }
        // Dividing by 1 + drag * kStep can slow a body but never reverse it, however large the
        // drag. Drag 3 gives 1 / 1.05, so 10 m/s becomes about 9.52; drag 60 halves the speed in
        // one step. Spin is untouched.
        if (b->drag_ > 0 && body.isActive())
            body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + b->drag_ * kStep)));
    }
    for (ShapeCollider* c : colliders_) {
        // Static colliders are not moved after binding, and a body's collider moves with its body,
        // so neither needs placing here.
        if ((c->mode_ != ShapeCollider::Mode::Trigger &&
             c->mode_ != ShapeCollider::Mode::MovingTrigger &&
             c->mode_ != ShapeCollider::Mode::Moving) ||
            !c->ownObject_)
            continue;
        const glm::vec3 offset = c->offset();
        const ShapeCollider::Since since = c->sincePlaced(offset);
        if (since == ShapeCollider::Since::Unchanged) continue;
        if (since == ShapeCollider::Since::Moved)
            c->placedPosition_ = c->object().transform().position();
        c->ownObject_->setWorldTransform(
            placement(*c, offset, c->mode_ == ShapeCollider::Mode::Moving, c->placedPosition_));
    }
}

void PhysicsWorld::syncAfterStep() {
    for (Rigidbody* b : bodies_) {
        // A kinematic body takes its pose from the object, so there is nothing to write back.
        if (b->effectivelyKinematic()) continue;
        const btTransform& w = b->body_->getWorldTransform();
        Transform& t = b->object().transform();
        t.setPosition(toGlm(w.getOrigin()));
        t.setRotation(toGlm(w.getRotation()));
        // Read back from the Transform, not from Bullet: syncBeforeStep compares exactly, and any
        // change made by the setters would otherwise look like a move by game code.
        b->syncedPosition_ = t.position();
        b->syncedRotation_ = t.rotation();
    }
}

// Works in two passes: first it collects the new contacts of all triggers and updates their
// inside_ lists, then it sends the enters. Handlers can enable or remove colliders, which would
// upset the loop over colliders_ if they ran inside it.
void PhysicsWorld::findTriggerEnters() {
    std::vector<std::pair<Ref<ShapeCollider>, Ref<ShapeCollider>>> enters;
    btManifoldArray manifolds;
    std::vector<ShapeCollider*> now;
    for (ShapeCollider* c : colliders_) {
        const bool riding = c->mode_ == ShapeCollider::Mode::MovingTrigger;
        if ((c->mode_ != ShapeCollider::Mode::Trigger && !riding) || !c->ownObject_) continue;
        auto* ghost = static_cast<btPairCachingGhostObject*>(c->ownObject_.get());
        btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
        now.clear();
        for (int i = 0; i < pairs.size(); ++i) {
            // The ghost's own cache tells which pairs overlap, but the collision algorithm with
            // the contacts sits on the matching pair in the world's cache.
            btBroadphasePair* pair =
                world_->getPairCache()->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
            // No algorithm means the pair has not been through Bullet's narrow phase, so it has no
            // contacts to read.
            if (!pair || !pair->m_algorithm) continue;
            manifolds.clear();
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                const btPersistentManifold* pm = manifolds[m];
                bool touching = false;
                // Overlapping boxes are not enough, and Bullet also keeps contact points across
                // small gaps. A distance of 0.01 is such a gap; -0.01 is real penetration and
                // counts.
                for (int p = 0; p < pm->getNumContacts() && !touching; ++p)
                    touching = pm->getContactPoint(p).getDistance() < 0;
                if (!touching) continue;
                // The ghost may be either side of the manifold.
                const btCollisionObject* other =
                    pm->getBody0() == ghost ? pm->getBody1() : pm->getBody0();
                ShapeCollider* o = colliderOf(other);
                if (!o || o->isDestroyed() || &o->object() == &c->object()) continue;
                // The static trigger reports this pair, so it is sent once, in its order.
                if (riding && o->mode_ == ShapeCollider::Mode::Trigger) continue;
                // One collider can touch through several manifolds but is to be counted once.
                if (std::find(now.begin(), now.end(), o) == now.end()) now.push_back(o);
            }
        }
        for (ShapeCollider* o : now)
            if (std::find(c->inside_.begin(), c->inside_.end(), o) == c->inside_.end())
                enters.emplace_back(c, o);
        // Leaving is silent: the collider just drops out of the list, so coming back later is a
        // new enter.
        c->inside_ = now;
    }
    // Handlers may destroy either side or disable colliders: every send checks both again.
    for (auto& [trigger, other] : enters) {
        if (!trigger || !other) continue;
        trigger->object().sendTriggerEnter(*other);
        if (!trigger || !other) continue;
        other->object().sendTriggerEnter(*trigger);
    }
}

void PhysicsWorld::step() {
    syncBeforeStep();
    // Zero substeps makes Bullet advance by exactly the time given, once, without saving up time
    // or interpolating.
    world_->stepSimulation(kStep, 0, kStep);
    ++steps_;
    // Comes before the trigger enters so that handlers see the objects where this step left them.
    syncAfterStep();
    findTriggerEnters();
}

void PhysicsWorld::onFixedStep(float) {
    const uint64_t frame = runtime_.time().frameCount();
    // budgetFrame_ starts at UINT64_MAX, so the first frame opens a fresh budget. Within a frame,
    // the fourth call and later ones return without stepping, and their time is dropped, not
    // carried over.
    if (frame != budgetFrame_) {
        budgetFrame_ = frame;
        stepsThisFrame_ = 0;
    }
    if (stepsThisFrame_ >= kMaxStepsPerFrame) return;
    ++stepsThisFrame_;
    step();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, QueryTriggers triggers,
                                                const Rigidbody* passThrough) {
    const float len = glm::length(direction);
    // The negated comparison also catches a NaN distance. An infinite distance passes and is
    // capped below.
    if (!std::isfinite(len) || len <= 0 || !(maxDistance > 0) || std::isnan(maxDistance)) {
        Log::warning("raycast: needs a non-zero direction and a positive distance");
        return std::nullopt;
    }
    // Bullet's ray works on finite end points.
    const float reach = std::min(maxDistance, 1.0e6f);
    // Direction (0, -2, 0) with maxDistance 5 gives an end point 5 below the origin, not 10.
    return linecast(origin, origin + direction / len * reach, triggers, passThrough);
}

std::optional<RaycastHit> PhysicsWorld::linecast(const glm::vec3& from, const glm::vec3& to,
                                                 QueryTriggers triggers,
                                                 const Rigidbody* passThrough) {
    // An infinity or NaN in any coordinate makes the sum non-finite, so one test covers all six.
    if (!std::isfinite(from.x + from.y + from.z + to.x + to.y + to.z)) {
        Log::warning("linecast: end points must be finite");
        return std::nullopt;
    }
    // Lets the cast find colliders enabled since the last step. Objects already placed are hit
    // where the last sync put them.
    reconcile();
    ClosestHit hit(toBt(from), toBt(to), triggers == QueryTriggers::Ignore,
                   passThrough ? passThrough->bulletBody() : nullptr);
    world_->rayTest(hit.m_rayFromWorld, hit.m_rayToWorld, hit);
    if (!hit.hasHit()) return std::nullopt;
    RaycastHit out;
    out.point = toGlm(hit.m_hitPointWorld);
    out.normal = glm::normalize(toGlm(hit.m_hitNormalWorld));
    // The fraction runs from 0 at `from` to 1 at `to`: 0.25 of a 10 m line is 2.5 m.
    out.distance = glm::length(to - from) * hit.m_closestHitFraction;
    out.collider = colliderOf(hit.m_collisionObject);
    // The collider cannot be null here, because ClosestHit refuses objects without one.
    out.tag = out.collider->object().tag();
    return out;
}

std::optional<RaycastHit> linecastInCurrentWorld(const glm::vec3& from, const glm::vec3& to) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->linecast(from, to) : std::nullopt;
}

}  // namespace platform::physics
