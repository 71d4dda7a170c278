// Ray casts and the Physics facade.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsImpl.h"

using namespace physics_detail;

namespace {

// Collects the nearest accepted hit of one ray. Bullet asks needsCollision about each candidate
// object, then hands every shape hit to addSingleResult; hitSlot stays -1 when nothing was
// accepted.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    const PhysicsSystem::Impl& impl;
    int mask;
    bool triggers;
    int ignoreBody;
    int hitSlot = -1;
    btVector3 normal{0, 1, 0};

    ClosestRay(const PhysicsSystem::Impl& i, int m, bool t, int ignore)
        : impl(i), mask(m), triggers(t), ignoreBody(ignore) {}

    // Rejects whole objects before their shapes are tested. ignoreBody is a body slot, and a
    // negative value turns that test off.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o) return false;
        if (ignoreBody >= 0 && o->getUserIndex3() == ignoreBody) return false;
        const Traits t = unpackTraits(o->getUserIndex2());
        if (t.inert) return false;
        if (t.trigger && !triggers) return false;
        // The cast keeps the shift well defined for a mask of -1, which accepts every layer. With
        // mask 8, layer 3 gives 8 >> 3 = 1 and passes, while layer 2 gives 2, whose lowest bit is
        // 0.
        return ((static_cast<unsigned>(mask) >> t.layer) & 1u) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Hits need not arrive nearest first. Returning the fraction unchanged drops this hit
        // without shortening the ray.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        // For a compound, Bullet passes the child's index as the triangle index.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int slot = impl.colliderForPoint(r.m_collisionObject, -1, child);
        if (slot < 0) return m_closestHitFraction;
        const ColliderRec& rec = impl.colliders[static_cast<size_t>(slot)];
        if (rec.trigger && !triggers) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hitSlot = slot;
        // A local normal needs only the object's rotation, since a direction has no position.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, const RayOptions& options,
                            RaycastHit* hit) {
    if (impl_->shutDown) return false;
    impl_->flush();
    Vec3 d = direction.normalized();
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative lengths.
    // An infinite distance passes and is capped next.
    if (!finite(origin) || !finite(d) || d.sqrMagnitude() == 0.0f || !(maxDistance > 0)) return false;
    // Keeps the end point finite: an infinite length times a zero component of d would be NaN.
    const float length = std::min(maxDistance, 1e6f);
    int ignore = -1;
    // A body without a record in the simulation leaves ignore at -1, so nothing is skipped.
    if (options.ignoreBody)
        if (impl_->bodyOf(*options.ignoreBody)) ignore = options.ignoreBody->physicsSlot();
    ClosestRay cb(*impl_, layerMask, options.triggers == QueryTriggerInteraction::Collide, ignore);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + d * length);
    // The broad phase filters by layer only during this test. The mask must be reset afterwards,
    // or a later ray that sets none would inherit this one.
    impl_->broadphase->setRayLayers(static_cast<std::uint32_t>(layerMask));
    impl_->world->rayTest(from, to, cb);
    impl_->broadphase->setRayLayers(0xFFFFFFFFu);
    if (cb.hitSlot < 0) return false;
    if (hit) {
        const Impl::ColliderRec& rec = impl_->colliders[static_cast<size_t>(cb.hitSlot)];
        // The fraction is relative to the capped length: 0.2 of a 50 unit ray is a distance of 10.
        // The point is computed from this distance, so it has to be set first.
        hit->distance = cb.m_closestHitFraction * length;
        hit->point = origin + d * hit->distance;
        hit->normal = toVec(cb.normal).normalized();
        hit->collider = rec.ref;
        hit->rigidbody = rec.body >= 0 ? impl_->bodies[static_cast<size_t>(rec.body)].ref : Ref<Rigidbody>();
    }
    return true;
}

// Null once the collider reference no longer resolves, so callers must check.
Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

GameObject* Collision::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

namespace Physics {

Vec3 gravity() {
    PhysicsSystem* s = PhysicsSystem::find();
    return s ? s->gravity() : kDefaultGravity;
}

void setGravity(Vec3 g) {
    if (PhysicsSystem* s = PhysicsSystem::find()) s->setGravity(g);
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsSystem* s = PhysicsSystem::find()) s->ignoreLayerCollision(a, b, ignore);
}

// Without a physics system no pair counts as ignored.
bool GetIgnoreLayerCollision(int a, int b) {
    PhysicsSystem* s = PhysicsSystem::find();
    return s ? !s->layersCollide(a, b) : false;
}

// On a miss hit keeps whatever it held, because raycast writes to it only after a hit was
// accepted.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask, RayOptions options) {
    PhysicsSystem* s = PhysicsSystem::find();
    return s && s->raycast(origin, direction, maxDistance, layerMask, options, &hit);
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RayOptions options) {
    PhysicsSystem* s = PhysicsSystem::find();
    return s && s->raycast(origin, direction, maxDistance, layerMask, options, nullptr);
}

}  // namespace Physics
