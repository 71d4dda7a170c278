#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"

using namespace physics_detail;

namespace physics_detail {

Pose worldPose(const Transform& t) {
    Pose p{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Transform* par = t.parent(); par; par = par->parent()) {
        p.position = par->localRotation() * Vec3::Scale(par->localScale(), p.position) + par->localPosition();
        p.rotation = par->localRotation() * p.rotation;
        p.scale = Vec3::Scale(par->localScale(), p.scale);
    }
    p.rotation = p.rotation.normalized();
    return p;
}

std::uint64_t chainKey(const Transform& t) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* c = &t; c; c = c->parent()) {
        h ^= static_cast<std::uint64_t>(c->poseVersion()) * 0x9e3779b97f4a7c15ull +
             static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool PairFilter::accepts(const std::array<std::uint32_t, 32>& matrix, const btCollisionObject& a,
                         const btCollisionObject& b) {
    const int bodyA = a.getUserIndex3();
    if (bodyA >= 0 && bodyA == b.getUserIndex3()) return false;  // parts of one body
    const Traits ta = unpackTraits(a.getUserIndex2());
    const Traits tb = unpackTraits(b.getUserIndex2());
    if (ta.inert || tb.inert) return false;
    if (((matrix[static_cast<size_t>(ta.layer)] >> tb.layer) & 1u) == 0) return false;
    if (ta.trigger || tb.trigger) return ta.motion != Motion::Static || tb.motion != Motion::Static;
    return ta.motion == Motion::Dynamic || tb.motion == Motion::Dynamic;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a || !b) return false;
    return accepts(matrix_, *a, *b);
}

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&Dispatcher::nearCallback);
}

void Dispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const btBroadphaseProxy* a = pair.m_pProxy0;
    const btBroadphaseProxy* b = pair.m_pProxy1;
    if (TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    if (!pair.m_algorithm) return;
    auto& self = static_cast<Dispatcher&>(d);
    self.manifolds_.resize(0);
    pair.m_algorithm->getAllContactManifolds(self.manifolds_);
    for (int i = 0; i < self.manifolds_.size(); ++i) self.manifolds_[i]->clearManifold();
}

void SimWorld::updateAabbs() {
    for (auto& b : impl_.bodies) {
        if (!b.used || !b.inWorld) continue;
        updateSingleAabb(b.body.get());
        for (int cs : b.triggers) updateSingleAabb(impl_.colliders[static_cast<size_t>(cs)].object3d.get());
    }
    for (btCollisionObject* o : impl_.movedObjects) updateSingleAabb(o);
    impl_.movedObjects.clear();
}

void SimWorld::saveKinematicState(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isKinematicObject()) m_nonStaticRigidBodies[i]->saveKinematicState(dt);
}

void SimWorld::solveConstraints(btContactSolverInfo& info) {
    impl_.applyTraction();
    solverBodies_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (!m_nonStaticRigidBodies[i]->isStaticOrKinematicObject()) solverBodies_.push_back(m_nonStaticRigidBodies[i]);
    solverManifolds_.clear();
    const int n = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (m->getNumContacts() == 0 || !m_dispatcher1->needsResponse(a, b)) continue;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) continue;
        solverManifolds_.push_back(m);
    }
    if (solverBodies_.empty()) return;
    m_constraintSolver->prepareSolve(static_cast<int>(solverBodies_.size()), static_cast<int>(solverManifolds_.size()));
    m_constraintSolver->solveGroup(solverBodies_.data(), static_cast<int>(solverBodies_.size()),
                                   solverManifolds_.empty() ? nullptr : solverManifolds_.data(),
                                   static_cast<int>(solverManifolds_.size()), nullptr, 0, info, m_debugDrawer,
                                   m_dispatcher1);
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

void SimWorld::removeCollisionObject(btCollisionObject* o) {
    if (btRigidBody::upcast(o)) {
        btDiscreteDynamicsWorld::removeCollisionObject(o);
        return;
    }
    if (btBroadphaseProxy* bp = o->getBroadphaseHandle()) {
        m_broadphasePairCache->destroyProxy(bp, m_dispatcher1);  // drops its pairs and their contact data
        o->setBroadphaseHandle(nullptr);
    }
    const int i = o->getWorldArrayIndex();
    if (i >= 0 && i < m_collisionObjects.size() && m_collisionObjects[i] == o) {
        m_collisionObjects.swap(i, m_collisionObjects.size() - 1);
        m_collisionObjects.pop_back();
        if (i < m_collisionObjects.size()) m_collisionObjects[i]->setWorldArrayIndex(i);
    } else {
        m_collisionObjects.remove(o);
    }
    o->setWorldArrayIndex(-1);
}

}  // namespace physics_detail

namespace {

bool live(const Component* c) { return c && c->engineState().enableCalled && c->isActiveAndEnabled(); }

int checkedLayer(const GameObject& g) {
    if (g.layer >= 0 && g.layer < Physics::kLayerCount) return g.layer;
    Log::warning(fmt::format("Object '{}' has layer {}, outside 0..31; its colliders use layer 0", g.path(), g.layer));
    return 0;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

float shapeVolume(const ColliderShape& d, Vec3 s) {
    const Vec3 a{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    switch (d.kind) {
        case ColliderShape::Kind::Box: return std::fabs(d.size.x * d.size.y * d.size.z) * a.x * a.y * a.z;
        case ColliderShape::Kind::Sphere: {
            float r = std::fabs(d.radius) * std::max({a.x, a.y, a.z});
            return 4.18879f * r * r * r;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float along = axis == 0 ? a.x : (axis == 1 ? a.y : a.z);
            float across = axis == 0 ? std::max(a.y, a.z) : (axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y));
            float r = std::fabs(d.radius) * across;
            float cyl = std::max(0.0f, std::fabs(d.height) * along - 2 * r);
            return 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
        }
    }
    return 0;
}

// The part of r that pushes against the move c is dropped, up to the size of the
// move: contacts that hold a moved body back do not leave it flying backwards
// once the move stops.
Vec3 withoutBackPush(Vec3 r, Vec3 c) {
    float cm = c.magnitude();
    if (cm < 1e-6f) return r;
    Vec3 u = c / cm;
    float a = Vec3::Dot(r, u);
    if (a < 0) r -= u * std::max(a, -cm);
    return r;
}

Vec3 angularStep(Quaternion from, Quaternion to, float dt) {
    Quaternion d = (to.normalized() * Quaternion::Inverse(from.normalized())).normalized();
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    float w = std::min(1.0f, d.w);
    float angle = 2.0f * std::acos(w);
    float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    if (s < 1e-6f || angle < 1e-7f) return {};
    return Vec3{d.x, d.y, d.z} * (angle / (s * dt));
}

}  // namespace

// ---------------------------------------------------------------- Impl

PhysicsSystem::Impl::Impl() {
    matrix.fill(0xFFFFFFFFu);
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get());
    broadphase = std::make_unique<LayeredBroadphase>(matrix);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<SimWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(), *this);
    world->setGravity(toBt(gravity));
    // Only objects that move get their bounding boxes refreshed each step.
    world->setForceUpdateAllAabbs(false);
    // Friction directions set by applyTraction are kept by the solver.
    world->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
}

PhysicsSystem::Impl::~Impl() {
    for (auto& b : bodies)
        if (b.used && b.inWorld) world->removeRigidBody(b.body.get());
    for (auto& c : colliders)
        if (c.used && c.object3d) world->removeCollisionObject(c.object3d.get());
    world.reset();
}

PhysicsSystem::Impl::BodyRec* PhysicsSystem::Impl::bodyOf(const Rigidbody& rb) {
    int s = rb.physicsSlot();
    if (s < 0 || s >= static_cast<int>(bodies.size())) return nullptr;
    BodyRec& b = bodies[static_cast<size_t>(s)];
    return b.used && b.ref.get() == &rb ? &b : nullptr;
}

const PhysicsSystem::Impl::BodyRec* PhysicsSystem::Impl::bodyOf(const Rigidbody& rb) const {
    return const_cast<Impl*>(this)->bodyOf(rb);
}

PhysicsSystem::Impl::ColliderRec* PhysicsSystem::Impl::colliderOf(const Collider& c) {
    int s = c.physicsSlot();
    if (s < 0 || s >= static_cast<int>(colliders.size())) return nullptr;
    ColliderRec& r = colliders[static_cast<size_t>(s)];
    return r.used && r.ref.get() == &c ? &r : nullptr;
}

std::unique_ptr<btCollisionShape> PhysicsSystem::Impl::makeShape(const ColliderShape& d, Vec3 scale) const {
    const Vec3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    constexpr float kMin = 1e-4f;
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            btVector3 half(std::max(kMin, std::fabs(finiteOr(d.size.x, 1)) * a.x * 0.5f),
                           std::max(kMin, std::fabs(finiteOr(d.size.y, 1)) * a.y * 0.5f),
                           std::max(kMin, std::fabs(finiteOr(d.size.z, 1)) * a.z * 0.5f));
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet rounds box edges by the margin; keep it small for thin boxes.
            box->setMargin(std::min(0.04f, 0.2f * static_cast<float>(half[half.minAxis()])));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            float r = std::max(kMin, std::fabs(finiteOr(d.radius, 0.5f)) * std::max({a.x, a.y, a.z}));
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float along = axis == 0 ? a.x : (axis == 1 ? a.y : a.z);
            float across = axis == 0 ? std::max(a.y, a.z) : (axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y));
            float r = std::max(kMin, std::fabs(finiteOr(d.radius, 0.5f)) * across);
            float cyl = std::max(0.0f, std::fabs(finiteOr(d.height, 2)) * along - 2 * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

btTransform PhysicsSystem::Impl::shapeWorldPose(const ColliderRec& r, const Pose& p) const {
    Vec3 c = r.desc.center;
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) c = {};
    return toBt(p.position + p.rotation * Vec3::Scale(p.scale, c), p.rotation);
}

void PhysicsSystem::Impl::setObjectTraits(btCollisionObject& o, int layer, Motion m, bool trigger, bool inert,
                                          int bodySlot) const {
    o.setUserIndex2(packTraits({layer, m, trigger, inert}));
    o.setUserIndex3(bodySlot);
}

void PhysicsSystem::Impl::configureColliderObject(ColliderRec& r) {
    btCollisionObject& o = *r.object3d;
    int flags = r.motion == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.forceActivationState(r.motion == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    setObjectTraits(o, r.layer, r.motion, r.trigger, false, r.body);
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::Impl::scanWorld() {
    World* w = World::currentOrNull();
    if (!w) return;
    w->forEachObject(
        [this](GameObject& g) {
            for (auto& cp : g.components()) {
                Component* c = cp.get();
                if (!live(c)) continue;
                if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
                    if (rb->physicsSlot() < 0) pendingBodies.emplace_back(rb);
                } else if (auto* col = dynamic_cast<Collider*>(c)) {
                    if (col->physicsSlot() < 0) pendingColliders.emplace_back(col);
                }
            }
        },
        false);
}

void PhysicsSystem::Impl::flush() {
    if (shutDown || flushing) return;
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(flushing);
    if (!scanned) {
        scanned = true;
        scanWorld();
    }
    if (matrixDirty) {
        matrixDirty = false;
        refreshAll();
    }
    while (!pendingBodies.empty() || !pendingColliders.empty()) {
        std::vector<Ref<Rigidbody>> pb;
        pb.swap(pendingBodies);
        for (auto& r : pb)
            if (Rigidbody* rb = r.get())
                if (rb->physicsSlot() < 0 && live(rb)) addBody(*rb);
        std::vector<Ref<Collider>> pc;
        pc.swap(pendingColliders);
        for (auto& r : pc)
            if (Collider* c = r.get())
                if (c->physicsSlot() < 0 && live(c)) addCollider(*c);
    }
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].used && bodies[i].dirty) rebuildBody(static_cast<int>(i));
}

void PhysicsSystem::Impl::addBody(Rigidbody& rb) {
    int slot;
    if (!freeBodies.empty()) {
        slot = freeBodies.back();
        freeBodies.pop_back();
    } else {
        slot = static_cast<int>(bodies.size());
        bodies.emplace_back();
    }
    // Velocities given before the body was simulated carry over.
    const Vec3 v = rb.storedVelocity();
    const Vec3 w = rb.storedAngularVelocity();
    BodyRec& b = bodies[static_cast<size_t>(slot)];
    b = BodyRec{};
    b.used = true;
    b.id = nextId++;
    b.ref = &rb;
    b.object = &rb.gameObject();
    b.layer = checkedLayer(rb.gameObject());
    Pose p = worldPose(rb.transform());
    b.curPos = b.prevPos = p.position;
    b.curRot = b.prevRot = p.rotation;
    b.key = chainKey(rb.transform());
    b.kinematic = rb.isKinematic;
    b.constraints = rb.constraints;
    b.mass = 1;
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &inertShape, btVector3(0.1f, 0.1f, 0.1f));
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserIndex(-(slot + 2));
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setDamping(0, 0);
    b.body->setSleepingThresholds(0, 0);
    b.body->setLinearVelocity(toBt(v));
    b.body->setAngularVelocity(toBt(w));
    b.restLin = v;
    b.restAng = w;
    b.dirty = true;
    rb.setPhysicsSlot(slot);
    ++liveBodies;
    applyBodySettings(b, stepDt);

    // Colliders already simulated that now belong to this body move over to it.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>()) {
        if (c->physicsSlot() < 0 || c->attachedRigidbody() != &rb) continue;
        ColliderRec* r = colliderOf(*c);
        if (r && r->body != slot) {
            removeCollider(c->physicsSlot(), true);
            pendingColliders.emplace_back(c);
        }
    }
}

void PhysicsSystem::Impl::addCollider(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    BodyRec* b = rb ? bodyOf(*rb) : nullptr;
    if (rb && !b && live(rb)) {
        addBody(*rb);
        b = bodyOf(*rb);
    }
    int slot;
    if (!freeColliders.empty()) {
        slot = freeColliders.back();
        freeColliders.pop_back();
    } else {
        slot = static_cast<int>(colliders.size());
        colliders.emplace_back();
    }
    ColliderRec& r = colliders[static_cast<size_t>(slot)];
    r = ColliderRec{};
    r.used = true;
    r.id = nextId++;
    r.ref = &c;
    r.object = &c.gameObject();
    r.transform = &c.transform();
    r.desc = c.shape();
    if (r.desc.kind == ColliderShape::Kind::Capsule && (r.desc.direction < 0 || r.desc.direction > 2)) {
        Log::warning(fmt::format("Capsule collider on '{}' has direction {}; using 1 (Y)", c.gameObject().path(),
                                 r.desc.direction));
        r.desc.direction = 1;
    }
    r.trigger = c.isTrigger;
    r.layer = checkedLayer(c.gameObject());
    Pose p = worldPose(c.transform());
    r.scale = p.scale;
    r.key = chainKey(c.transform());
    r.shape = makeShape(r.desc, p.scale);
    r.shape->setUserIndex(slot);
    c.setPhysicsSlot(slot);
    ++liveColliders;

    if (b && !r.trigger) {
        const int bslot = rb->physicsSlot();
        r.body = bslot;
        r.solidChild = true;
        r.layer = b->layer;  // the body collides as one object, on its own layer
        r.motion = b->kinematic ? Motion::Moving : Motion::Dynamic;
        b->solids.push_back(slot);
        b->dirty = true;
        return;
    }
    r.object3d = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *r.object3d;
    o.setCollisionShape(r.shape.get());
    o.setUserIndex(slot);
    if (b) {
        r.body = rb->physicsSlot();
        r.motion = Motion::Moving;
        b->triggers.push_back(slot);
    } else {
        r.motion = Motion::Static;
    }
    configureColliderObject(r);
    r.lastShapePose = shapeWorldPose(r, p);
    o.setWorldTransform(r.lastShapePose);
    o.setInterpolationWorldTransform(r.lastShapePose);
    o.setFriction(std::max(0.0f, finiteOr(c.friction, 0.6f)));
    o.setRestitution(Mathf::Clamp01(finiteOr(c.bounciness, 0.0f)));
    world->addCollisionObject(&o, -1, -1);
}

void PhysicsSystem::Impl::removeCollider(int slot, bool rebuild) {
    ColliderRec& r = colliders[static_cast<size_t>(slot)];
    if (!r.used) return;
    if (!shutDown) queueExitsFor(slot);
    if (r.object3d) world->removeCollisionObject(r.object3d.get());
    if (r.object3d && r.body < 0 && r.motion == Motion::Moving) --movingColliders;
    if (r.body >= 0) {
        BodyRec& b = bodies[static_cast<size_t>(r.body)];
        auto& list = r.solidChild ? b.solids : b.triggers;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        if (r.solidChild && rebuild && !removingBody) rebuildBody(r.body);
    }
    if (Collider* c = r.ref.get())
        if (c->physicsSlot() == slot) c->setPhysicsSlot(-1);
    r = ColliderRec{};
    freeColliders.push_back(slot);
    --liveColliders;
}

void PhysicsSystem::Impl::removeBody(int slot) {
    BodyRec& b = bodies[static_cast<size_t>(slot)];
    if (!b.used) return;
    if (b.inWorld) world->removeRigidBody(b.body.get());
    b.inWorld = false;
    std::vector<int> attached = b.solids;
    attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
    removingBody = true;
    for (int cs : attached) {
        Ref<Collider> cref = colliders[static_cast<size_t>(cs)].ref;
        removeCollider(cs, false);
        // A collider that stays enabled carries on without this body.
        if (Collider* c = cref.get())
            if (live(c) && !shutDown) pendingColliders.push_back(cref);
    }
    removingBody = false;
    if (Rigidbody* rb = b.ref.get())
        if (rb->physicsSlot() == slot) rb->setPhysicsSlot(-1);
    b = BodyRec{};
    freeBodies.push_back(slot);
    --liveBodies;
}

void PhysicsSystem::Impl::rebuildBody(int slot) {
    BodyRec& b = bodies[static_cast<size_t>(slot)];
    b.dirty = false;
    if (b.inWorld) world->removeRigidBody(b.body.get());
    b.inWorld = false;

    const Quaternion invRot = Quaternion::Inverse(b.curRot);
    struct Part {
        int slot;
        Vec3 pos;
        Quaternion rot;
        float weight;
    };
    std::vector<Part> parts;
    float total = 0;
    for (int cs : b.solids) {
        ColliderRec& r = colliders[static_cast<size_t>(cs)];
        Collider* c = r.ref.get();
        if (!c) continue;
        Pose cp = worldPose(c->transform());
        r.key = chainKey(c->transform());
        btTransform sp = shapeWorldPose(r, cp);
        Vec3 lp = invRot * (toVec(sp.getOrigin()) - b.curPos);
        Quaternion lq = (invRot * toQuat(sp.getRotation())).normalized();
        float wgt = shapeVolume(r.desc, cp.scale);
        parts.push_back({cs, lp, lq, wgt});
        total += wgt;
    }
    Vec3 com{};
    if (!parts.empty()) {
        for (auto& pt : parts) com += pt.pos * (total > 0 ? pt.weight / total : 1.0f / parts.size());
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (auto& pt : parts) {
        ColliderRec& r = colliders[static_cast<size_t>(pt.slot)];
        r.childIndex = compound->getNumChildShapes();
        compound->addChildShape(toBt(pt.pos - com, pt.rot), r.shape.get());
    }
    b.inert = parts.empty();
    b.com = com;
    btCollisionShape* shape = b.inert ? static_cast<btCollisionShape*>(&inertShape) : compound.get();
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);

    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        if (b.inert)
            inertShape.calculateLocalInertia(b.mass, inertia);
        else
            b.compound->calculateLocalInertia(b.mass, inertia);
    }
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setMassProps(b.kinematic ? 0 : b.mass, inertia);
    if (!parts.empty()) {
        if (Collider* first = colliders[static_cast<size_t>(parts.front().slot)].ref.get()) {
            b.body->setFriction(std::max(0.0f, finiteOr(first->friction, 0.6f)));
            b.body->setRestitution(Mathf::Clamp01(finiteOr(first->bounciness, 0.0f)));
        }
    }
    setObjectTraits(*b.body, b.layer, b.kinematic ? Motion::Moving : Motion::Dynamic, false, b.inert, slot);
    for (int cs : b.solids) colliders[static_cast<size_t>(cs)].motion = b.kinematic ? Motion::Moving : Motion::Dynamic;

    // Fast bodies sweep so that they do not pass through thin walls in one step.
    if (!b.inert && !b.kinematic) {
        btVector3 mn, mx;
        b.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        float smallest = std::max(0.01f, static_cast<float>(std::min({ext.x(), ext.y(), ext.z()})));
        b.body->setCcdMotionThreshold(0.5f * smallest);
        b.body->setCcdSweptSphereRadius(0.25f * smallest);
    } else {
        b.body->setCcdMotionThreshold(0);
    }
    btTransform t = toBt(b.curPos + b.curRot * b.com, b.curRot);
    b.body->setCenterOfMassTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.body->updateInertiaTensor();
    world->addRigidBody(b.body.get(), -1, -1);
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
    applyBodySettings(b, stepDt);
}

void PhysicsSystem::Impl::refreshAll() {
    btCollisionObjectArray& objs = world->getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) world->refreshBroadphaseProxy(objs[i]);
}

void PhysicsSystem::Impl::applyBodySettings(BodyRec& b, float /*dt*/) {
    Rigidbody* rb = b.ref.get();
    if (!rb) return;
    float m = rb->mass;
    if (!std::isfinite(m) || m <= 0) {
        if (!b.warnedMass) {
            Log::warning(fmt::format("Rigidbody on '{}' has mass {}; it must be above 0, using 1e-7",
                                     rb->gameObject().path(), m));
            b.warnedMass = true;
        }
        m = 1e-7f;
    }
    m = std::min(m, 1e9f);
    if (rb->isKinematic != b.kinematic) {
        b.kinematic = rb->isKinematic;
        b.mass = m;
        if (b.inWorld) {
            rebuildBody(static_cast<int>(&b - bodies.data()));
            return;
        }
    }
    if (m != b.mass) {
        b.mass = m;
        if (b.inWorld && !b.kinematic) {
            btVector3 inertia(0, 0, 0);
            b.body->getCollisionShape()->calculateLocalInertia(m, inertia);
            b.body->setMassProps(m, inertia);
            b.body->updateInertiaTensor();
        }
    }
    b.constraints = rb->constraints;
    auto axis = [&](RigidbodyConstraints f) { return hasFlag(b.constraints, f) ? 0.0f : 1.0f; };
    b.body->setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                      axis(RigidbodyConstraints::FreezePositionY),
                                      axis(RigidbodyConstraints::FreezePositionZ)));
    b.body->setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                       axis(RigidbodyConstraints::FreezeRotationY),
                                       axis(RigidbodyConstraints::FreezeRotationZ)));
    b.body->setGravity(rb->useGravity && !b.kinematic ? toBt(gravity) : btVector3(0, 0, 0));
}

// ---------------------------------------------------------------- poses

void PhysicsSystem::Impl::teleport(BodyRec& b, Vec3 p, Quaternion q) {
    q = q.normalized();
    b.curPos = b.prevPos = p;
    b.curRot = b.prevRot = q;
    btTransform t = toBt(p + q * b.com, q);
    b.body->setCenterOfMassTransform(t);
    b.body->setInterpolationWorldTransform(t);
    if (b.inWorld) world->updateSingleAabb(b.body.get());
}

void PhysicsSystem::Impl::pullTeleport(BodyRec& b) {
    Rigidbody* rb = b.ref.get();
    if (!rb) return;
    std::uint64_t k = chainKey(rb->transform());
    if (k == b.key) return;
    b.key = k;
    Pose p = worldPose(rb->transform());
    if ((p.position - b.curPos).sqrMagnitude() < 1e-12f && std::fabs(Quaternion::Dot(p.rotation, b.curRot)) > 1 - 1e-7f)
        return;
    teleport(b, p.position, p.rotation);
    // A move asked for before the jump would carry the body back.
    b.hasMovePos = b.hasMoveRot = false;
}

// ---------------------------------------------------------------- stepping

void PhysicsSystem::Impl::step(float dt) {
    if (!(dt > 0)) return;
    stepDt = dt;
    flush();
    prepareBodies(dt);
    syncColliders();
    world->stepSimulation(dt, 0);
    finishBodies();
    gatherContacts();
    dispatch();
}

void PhysicsSystem::Impl::prepareBodies(float dt) {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = bodies[i];
        if (!b.used || !b.inWorld) continue;
        Rigidbody* rb = b.ref.get();
        if (!rb) continue;
        applyBodySettings(b, dt);
        if (!b.inWorld) continue;
        pullTeleport(b);

        // Child colliders posed anew relative to the body.
        const Quaternion invRot = Quaternion::Inverse(b.curRot);
        for (int cs : b.solids) {
            ColliderRec& r = colliders[static_cast<size_t>(cs)];
            Collider* c = r.ref.get();
            if (!c || !b.compound) continue;
            std::uint64_t k = chainKey(c->transform());
            if (k == r.key) continue;
            r.key = k;
            Pose cp = worldPose(c->transform());
            btTransform sp = shapeWorldPose(r, cp);
            Vec3 lp = invRot * (toVec(sp.getOrigin()) - b.curPos) - b.com;
            Quaternion lq = (invRot * toQuat(sp.getRotation())).normalized();
            if (r.childIndex >= 0 && r.childIndex < b.compound->getNumChildShapes())
                b.compound->updateChildTransform(r.childIndex, toBt(lp, lq));
        }

        const bool moved = b.hasMovePos || b.hasMoveRot;
        const Vec3 targetPos = b.hasMovePos ? b.movePos : b.curPos;
        const Quaternion targetRot = b.hasMoveRot ? b.moveRot.normalized() : b.curRot;
        if (b.kinematic) {
            // Bullet derives the kinematic velocity from this change of pose.
            if (moved) b.body->setWorldTransform(toBt(targetPos + targetRot * b.com, targetRot));
            b.commanded = false;
        } else {
            b.restLin *= 1.0f / (1.0f + std::max(0.0f, finiteOr(rb->drag, 0)) * dt);
            b.restAng *= 1.0f / (1.0f + std::max(0.0f, finiteOr(rb->angularDrag, 0)) * dt);
            b.cmdLin = {};
            b.cmdAng = {};
            if (moved) {
                Vec3 comNow = b.curPos + b.curRot * b.com;
                Vec3 comTarget = targetPos + targetRot * b.com;
                b.cmdLin = (comTarget - comNow) / dt;
                b.cmdAng = angularStep(b.curRot, targetRot, dt);
            }
            b.commanded = moved;
            b.body->setLinearVelocity(toBt(b.restLin + b.cmdLin));
            b.body->setAngularVelocity(toBt(b.restAng + b.cmdAng));
        }
        b.hasMovePos = b.hasMoveRot = false;
    }
}

void PhysicsSystem::Impl::syncColliders() {
    movedObjects.clear();
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& r = colliders[i];
        if (!r.used || !r.object3d) continue;
        const Transform* t = r.transform.get();
        if (!t) continue;
        btCollisionObject& o = *r.object3d;
        if (r.body >= 0) {
            // A trigger carried by a body sits where its transform is now.
            Pose p = worldPose(*t);
            btTransform sp = shapeWorldPose(r, p);
            o.setWorldTransform(sp);
            r.lastShapePose = sp;
            continue;
        }
        std::uint64_t k = chainKey(*t);
        if (k == r.key) continue;
        r.key = k;
        Pose p = worldPose(*t);
        bool reshaped = false;
        std::unique_ptr<btCollisionShape> old;
        if ((p.scale - r.scale).sqrMagnitude() > 1e-10f) {
            r.scale = p.scale;
            old = std::move(r.shape);
            r.shape = makeShape(r.desc, p.scale);
            r.shape->setUserIndex(static_cast<int>(i));
            o.setCollisionShape(r.shape.get());
            reshaped = true;
        }
        btTransform sp = shapeWorldPose(r, p);
        if (!reshaped && sp == r.lastShapePose) continue;
        o.setWorldTransform(sp);
        r.lastShapePose = sp;
        movedObjects.push_back(&o);
        if (r.motion == Motion::Static) {
            // First move: from now on it is followed every step.
            r.motion = Motion::Moving;
            configureColliderObject(r);
            ++movingColliders;
            reshaped = true;
        }
        if (reshaped) world->refreshBroadphaseProxy(&o);
    }
}

void PhysicsSystem::Impl::finishBodies() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = bodies[i];
        if (!b.used || !b.inWorld) continue;
        const btTransform& t = b.body->getWorldTransform();
        Quaternion q = toQuat(t.getRotation()).normalized();
        Vec3 p = toVec(t.getOrigin()) - q * b.com;
        b.prevPos = b.curPos;
        b.prevRot = b.curRot;
        b.curPos = p;
        b.curRot = q;
        if (Rigidbody* rb = b.ref.get()) {
            rb->transform().setWorldPoseFromPhysics(p, q);
            b.key = chainKey(rb->transform());
        }
        if (!b.kinematic) {
            Vec3 v = toVec(b.body->getLinearVelocity());
            Vec3 w = toVec(b.body->getAngularVelocity());
            if (b.commanded) {
                b.restLin = withoutBackPush(v - b.cmdLin, b.cmdLin);
                b.restAng = withoutBackPush(w - b.cmdAng, b.cmdAng);
            } else {
                b.restLin = v;
                b.restAng = w;
            }
        }
    }
}

void PhysicsSystem::Impl::applyTraction() {
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto movedBody = [this](const btCollisionObject* o) -> const BodyRec* {
            int u = o->getUserIndex();
            if (u > -2) return nullptr;
            const BodyRec& b = bodies[static_cast<size_t>(-u - 2)];
            return b.used && b.commanded && !b.kinematic ? &b : nullptr;
        };
        const BodyRec* b0 = movedBody(o0);
        const BodyRec* b1 = movedBody(o1);
        const bool respond = o0->hasContactResponse() && o1->hasContactResponse();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            btManifoldPoint& pt = m->getContactPoint(j);
            pt.m_contactPointFlags &= ~BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
            if (!respond || (!b0 && !b1)) continue;
            // How the moves want the two surfaces to slide past each other here.
            btVector3 u(0, 0, 0);
            if (b0) {
                btVector3 r = pt.getPositionWorldOnA() - o0->getWorldTransform().getOrigin();
                u += toBt(b0->cmdLin) + toBt(b0->cmdAng).cross(r);
            }
            if (b1) {
                btVector3 r = pt.getPositionWorldOnB() - o1->getWorldTransform().getOrigin();
                u -= toBt(b1->cmdLin) + toBt(b1->cmdAng).cross(r);
            }
            const btVector3& nrm = pt.m_normalWorldOnB;
            btVector3 tangent = u - nrm * nrm.dot(u);
            btScalar len = tangent.length();
            if (len < 1e-4f) continue;
            btVector3 d1 = tangent / len;
            btVector3 d2 = nrm.cross(d1);
            if (d2.length2() < 1e-12f) continue;
            pt.m_lateralFrictionDir1 = d1;
            pt.m_lateralFrictionDir2 = d2.normalized();
            pt.m_contactMotion1 = len;
            pt.m_contactMotion2 = 0;
            pt.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
        }
    }
}

// ---------------------------------------------------------------- PhysicsSystem

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::find() {
    World* w = World::currentOrNull();
    return w ? w->system<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::physicsStep(float dt) {
    if (impl_->shutDown) return;
    impl_->step(dt);
}

void PhysicsSystem::shutdown() {
    impl_->shutDown = true;
    impl_->pendingBodies.clear();
    impl_->pendingColliders.clear();
    impl_->pendingExits.clear();
}

Vec3 PhysicsSystem::gravity() const { return impl_->gravity; }

void PhysicsSystem::setGravity(Vec3 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::warning("Physics gravity must be finite; it stays as it was");
        return;
    }
    impl_->gravity = g;
    impl_->world->setGravity(toBt(g));
    for (auto& b : impl_->bodies)
        if (b.used) impl_->applyBodySettings(b, impl_->stepDt);
}

void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Physics::kLayerCount || b < 0 || b >= Physics::kLayerCount) {
        Log::error(fmt::format("IgnoreLayerCollision: layers must be 0..31 (got {} and {})", a, b));
        return;
    }
    auto& m = impl_->matrix;
    const std::uint32_t bitB = 1u << b, bitA = 1u << a;
    const bool was = (m[static_cast<size_t>(a)] & bitB) == 0;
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

void PhysicsSystem::colliderEnabled(Collider& c) {
    if (impl_->shutDown) return;
    impl_->pendingColliders.emplace_back(&c);
}

void PhysicsSystem::colliderDisabled(Collider& c) {
    if (impl_->colliderOf(c)) impl_->removeCollider(c.physicsSlot(), true);
}

void PhysicsSystem::colliderShapeChanged(Collider& c) {
    Impl::ColliderRec* r = impl_->colliderOf(c);
    if (!r) return;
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
    r->shape->setUserIndex(slot);
    if (r->solidChild) {
        impl_->rebuildBody(r->body);
        return;
    }
    r->object3d->setCollisionShape(r->shape.get());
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

Vec3 PhysicsSystem::bodyVelocity(const Rigidbody& rb) const {
    const Impl::BodyRec* b = impl_->bodyOf(rb);
    return b ? toVec(b->body->getLinearVelocity()) : Vec3{};
}

void PhysicsSystem::setBodyVelocity(Rigidbody& rb, Vec3 v) {
    Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return;
    b->body->setLinearVelocity(toBt(v));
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

void PhysicsSystem::teleportBody(Rigidbody& rb, const Vec3* p, const Quaternion* q) {
    Impl::BodyRec* b = impl_->bodyOf(rb);
    if (!b) return;
    impl_->pullTeleport(*b);
    impl_->teleport(*b, p ? *p : b->curPos, q ? *q : b->curRot);
    if (p) b->hasMovePos = false;
    if (q) b->hasMoveRot = false;
    rb.transform().setWorldPoseFromPhysics(b->curPos, b->curRot);
    b->key = chainKey(rb.transform());
}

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
