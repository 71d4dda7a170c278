// The physics system's own calls: settings, layer rules and what Rigidbody and
// Collider ask of it. The rest of the module: PhysicsBullet.cpp (the pieces of
// Bullet's world we replace), PhysicsBodies.cpp (bodies and colliders),
// PhysicsStep.cpp (one step), PhysicsContacts.cpp (contacts and their
// callbacks), PhysicsQueries.cpp (rays and the static facade).
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"

using namespace physics_detail;

// ---------------------------------------------------------------- PhysicsSystem

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
// Defaulted here and not in the header, where Impl is only declared: unique_ptr needs the complete
// type to delete it.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::find() {
    World* w = World::currentOrNull();
    return w ? w->system<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::physicsStep(float dt) {
    if (impl_->shutDown) return;
    impl_->step(dt);
}

// Stops stepping, ray casts and new joins, and drops what was still queued. Impl itself stays
// alive, so colliderDisabled and bodyDisabled can still take out their records afterwards.
void PhysicsSystem::shutdown() {
    impl_->shutDown = true;
    impl_->pendingBodies.clear();
    impl_->pendingColliders.clear();
    impl_->pendingExits.clear();
}

Vec3 PhysicsSystem::gravity() const { return impl_->gravity; }

void PhysicsSystem::setGravity(Vec3 g) {
    // The old gravity stays in force after a refused value, as nothing has been written yet.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::warning("Physics gravity must be finite; it stays as it was");
        return;
    }
    impl_->gravity = g;
    impl_->world->setGravity(toBt(g));
    // Live bodies get their settings applied at once, using the last step's dt, instead of waiting
    // for prepareBodies.
    for (auto& b : impl_->bodies)
        if (b.used) impl_->applyBodySettings(b, impl_->stepDt);
}

// Keeps the matrix symmetric: ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5. A
// set bit means the two layers collide.
void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Physics::kLayerCount || b < 0 || b >= Physics::kLayerCount) {
        Log::error(fmt::format("IgnoreLayerCollision: layers must be 0..31 (got {} and {})", a, b));
        return;
    }
    auto& m = impl_->matrix;
    const std::uint32_t bitB = 1u << b, bitA = 1u << a;
    const bool was = (m[static_cast<size_t>(a)] & bitB) == 0;
    // A call that changes nothing must not mark the matrix dirty.
    if (was == ignore) return;
    if (ignore) {
        m[static_cast<size_t>(a)] &= ~bitB;
        m[static_cast<size_t>(b)] &= ~bitA;
    } else {
        m[static_cast<size_t>(a)] |= bitB;
        m[static_cast<size_t>(b)] |= bitA;
    }
    impl_->matrixDirty = true;
}

bool PhysicsSystem::layersCollide(int a, int b) const {
    if (a < 0 || a >= Physics::kLayerCount || b < 0 || b >= Physics::kLayerCount) return false;
    return (impl_->matrix[static_cast<size_t>(a)] >> b) & 1u;
}

// Returns 1, meaning the current pose, when there is no world or no valid fixed step. With time
// 1.03, fixedTime 1.02 and a step of 0.02 the result is 0.5.
float PhysicsSystem::interpolationFactor() const {
    World* w = World::currentOrNull();
    if (!w) return 1;
    const TimeState& t = w->time();
    if (!(t.fixedDeltaTime > 0)) return 1;
    // The frame loop's leftover step time is the scaled time not yet stepped.
    double f = (t.time - t.fixedTime) / t.fixedDeltaTime;
    return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

PhysicsSystem::Stats PhysicsSystem::stats() const {
    Stats s;
    s.bodies = impl_->liveBodies;
    s.colliders = impl_->liveColliders;
    s.movingColliders = impl_->movingColliders;
    s.broadphasePairs = impl_->broadphase->getOverlappingPairCache()->getNumOverlappingPairs();
    s.manifolds = impl_->dispatcher->getNumManifolds();
    s.touchingPairs = static_cast<int>(impl_->prevPairs.size());
    s.slowPairRemovals = impl_->broadphase->fullScans();
    return s;
}

// Only queues the collider; it joins at a later flush, such as the one that starts a step or a ray
// cast.
void PhysicsSystem::colliderEnabled(Collider& c) {
    if (impl_->shutDown) return;
    impl_->pendingColliders.emplace_back(&c);
}

void PhysicsSystem::colliderDisabled(Collider& c) {
    if (impl_->colliderOf(c)) impl_->removeCollider(c.physicsSlot(), true);
}

// Swaps the shape in place where possible. A changed trigger flag means removing and rejoining,
// and a solid child means rebuilding its body.
void PhysicsSystem::colliderShapeChanged(Collider& c) {
    Impl::ColliderRec* r = impl_->colliderOf(c);
    if (!r) return;
    // Taken before any removal, while the collider still has its record.
    const int slot = c.physicsSlot();
    if (r->trigger != c.isTrigger) {
        // A collider that turns into a trigger (or back) starts its pairs afresh.
        impl_->removeCollider(slot, true);
        impl_->pendingColliders.emplace_back(&c);
        impl_->flush();
        return;
    }
    r->desc = c.shape();
    // The old shape stays alive until nothing in the simulation points at it.
    std::unique_ptr<btCollisionShape> old = std::move(r->shape);
    r->shape = impl_->makeShape(r->desc, r->scale);
    // The shape's user index carries the collider slot, so each newly made shape has to be given
    // it again.
    r->shape->setUserIndex(slot);
    // A solid child's shape is part of its body's compound, not of a collision object of its own,
    // so the whole body is rebuilt.
    if (r->solidChild) {
        impl_->rebuildBody(r->body);
        return;
    }
    r->object3d->setCollisionShape(r->shape.get());
    // The shape's pose depends on its description as well as on the transform, so it is computed
    // again. Storing it lets syncColliders compare against the pose now in use.
    r->lastShapePose = impl_->shapeWorldPose(*r, worldPose(c.transform()));
    r->object3d->setWorldTransform(r->lastShapePose);
    impl_->world->refreshBroadphaseProxy(r->object3d.get());
}

void PhysicsSystem::bodyEnabled(Rigidbody& rb) {
    if (impl_->shutDown) return;
    impl_->pendingBodies.emplace_back(&rb);
}

void PhysicsSystem::bodyDisabled(Rigidbody& rb) {
    if (impl_->bodyOf(rb)) impl_->removeBody(rb.physicsSlot());
}

// Flushes when the body has no record yet or its record is dirty, then looks again because the
// flush can change the answer. After shutdown it only reports what is there.
bool PhysicsSystem::bodySimulated(const Rigidbody& rb) {
    if (impl_->shutDown) return impl_->bodyOf(rb) != nullptr;
    if (!impl_->bodyOf(rb)) {
        if (!live(&rb)) return false;
        impl_->flush();
    } else if (impl_->bodyOf(rb)->dirty) {
        impl_->flush();
    }
    return impl_->bodyOf(rb) != nullptr;
}

// This is Bullet's total velocity, so during a commanded move it includes the part that
// prepareBodies added for the move.
Vec3 PhysicsSystem::bodyVelocity(const Rigidbody& rb) const {
    const Impl::BodyRec* b = impl_->bodyOf(rb);
    return b ? toVec(b->body->getLinearVelocity()) : Vec3{};
}

void PhysicsSystem::setBodyVelocity(Rigidbody& rb, Vec3 v) {
    Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return;
    b->body->setLinearVelocity(toBt(v));
    // prepareBodies sets a dynamic body's velocity from restLin plus the move's share, so a value
    // given to Bullet alone would be lost at the next step.
    b->restLin = v;
    b->cmdLin = {};
}

Vec3 PhysicsSystem::bodyAngularVelocity(const Rigidbody& rb) const {
    const Impl::BodyRec* b = impl_->bodyOf(rb);
    return b ? toVec(b->body->getAngularVelocity()) : Vec3{};
}

void PhysicsSystem::setBodyAngularVelocity(Rigidbody& rb, Vec3 w) {
    Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return;
    b->body->setAngularVelocity(toBt(w));
    b->restAng = w;
    b->cmdAng = {};
}

// Picks up a pose set on the transform since the last step before answering, which is why this
// getter is not const.
Vec3 PhysicsSystem::bodyPosition(const Rigidbody& rb) {
    Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return rb.transform().position();
    impl_->pullTeleport(*b);
    return b->curPos;
}

Quaternion PhysicsSystem::bodyRotation(const Rigidbody& rb) {
    Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return rb.transform().rotation();
    impl_->pullTeleport(*b);
    return b->curRot;
}

// A null p or q keeps that part of the pose. Pulling first makes sure the kept part is the
// transform's latest and not a stale one.
void PhysicsSystem::teleportBody(Rigidbody& rb, const Vec3* p, const Quaternion* q) {
    Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return;
    impl_->pullTeleport(*b);
    impl_->teleport(*b, p ? *p : b->curPos, q ? *q : b->curRot);
    // A pending move of the same part is dropped, otherwise the next step would drive the body on
    // to the old target.
    if (p) b->hasMovePos = false;
    if (q) b->hasMoveRot = false;
    rb.transform().setWorldPoseFromPhysics(b->curPos, b->curRot);
    // Taken after the transform is written, as in finishBodies, so that the key belongs to the new
    // pose.
    b->key = chainKey(rb.transform());
}

// Only records the target; the next prepareBodies uses and clears it. A second call before then
// replaces the first, and position and rotation can be requested separately. A kinematic body is
// placed at the target, a dynamic one gets the velocity that reaches it in one step.
void PhysicsSystem::moveBody(Rigidbody& rb, const Vec3* p, const Quaternion* q) {
    Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return;
    if (p) {
        b->hasMovePos = true;
        b->movePos = *p;
    }
    if (q) {
        b->hasMoveRot = true;
        b->moveRot = *q;
    }
}

// Blends the poses of the last two steps, so the result trails the simulation by up to one step:
// from x = 2 to x = 3 with factor 0.25 gives 2.25.
Vec3 PhysicsSystem::bodyInterpolatedPosition(const Rigidbody& rb) const {
    const Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return rb.transform().position();
    if (rb.interpolation != RigidbodyInterpolation::Interpolate) return b->curPos;
    return Vec3::Lerp(b->prevPos, b->curPos, interpolationFactor());
}

Quaternion PhysicsSystem::bodyInterpolatedRotation(const Rigidbody& rb) const {
    const Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return rb.transform().rotation();
    if (rb.interpolation != RigidbodyInterpolation::Interpolate) return b->curRot;
    return Quaternion::Slerp(b->prevRot, b->curRot, interpolationFactor());
}

float PhysicsSystem::contactDistance() const { return kTouchDistance; }
