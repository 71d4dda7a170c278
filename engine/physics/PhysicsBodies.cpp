// Bodies and colliders: the records behind each Rigidbody and Collider, their
// Bullet shapes and objects, joining and leaving the simulation, and poses set
// from outside the simulation (teleports).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"

using namespace physics_detail;

namespace {

// The layer indexes the 32 matrix rows and the broad phase trees, so it has to be in range. The
// object's own layer field stays as it was.
int checkedLayer(const GameObject& g) {
    if (g.layer >= 0 && g.layer < Physics::kLayerCount) return g.layer;
    Log::warning(fmt::format("Object '{}' has layer {}, outside 0..31; its colliders use layer 0", g.path(), g.layer));
    return 0;
}

// Gives the weight of a solid in its body's centre of mass, not its mass. Mirrored scales count as
// positive.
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
            // The height includes both round caps. Radius 0.5 and height 2 leave a cylinder of
            // length 1, for a volume of about 0.785 + 0.524 = 1.309. A height below the diameter
            // gives a plain sphere.
            float cyl = std::max(0.0f, std::fabs(d.height) * along - 2 * r);
            return 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
        }
    }
    return 0;
}

// The part of r that pushes against the move c is dropped, up to the size of the
// move: contacts that hold a moved body back do not leave it flying backwards

}  // namespace

// ---------------------------------------------------------------- Impl

PhysicsSystem::Impl::Impl() {
    // The broad phase keeps a reference to this array, so it is filled first and must stay at the
    // same address while the broad phase lives.
    matrix.fill(0xFFFFFFFFu);
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get());
    broadphase = std::make_unique<LayeredBroadphase>(matrix);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world holds plain pointers to the other four parts, so it is built after them and
    // destroyed before them.
    world = std::make_unique<SimWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(), *this);
    world->setGravity(toBt(gravity));
    // Only objects that move get their bounding boxes refreshed each step.
    world->setForceUpdateAllAabbs(false);
    // Friction directions set by applyTraction are kept by the solver.
    world->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
}

// Objects leave the world while their shapes and the broad phase still exist. Solid colliders on a
// body have no object of their own and leave with the body.
PhysicsSystem::Impl::~Impl() {
    for (auto& b : bodies)
        if (b.used && b.inWorld) world->removeRigidBody(b.body.get());
    for (auto& c : colliders)
        if (c.used && c.object3d) world->removeCollisionObject(c.object3d.get());
    world.reset();
}

// Slots are reused, so a number in range proves nothing: the record must also point back at this
// very component. The result points into a vector, so do not keep it across a call that may add a
// body.
PhysicsSystem::Impl::BodyRec* PhysicsSystem::Impl::bodyOf(const Rigidbody& rb) {
    int s = rb.physicsSlot();
    if (s < 0 || s >= static_cast<int>(bodies.size())) return nullptr;
    BodyRec& b = bodies[static_cast<size_t>(s)];
    return b.used && b.ref.get() == &rb ? &b : nullptr;
}

const PhysicsSystem::Impl::BodyRec* PhysicsSystem::Impl::bodyOf(const Rigidbody& rb) const {
    return const_cast<Impl*>(this)->bodyOf(rb);
}

// Gives null for a collider still waiting in pendingColliders, and uses the same back-reference
// check as bodyOf.
PhysicsSystem::Impl::ColliderRec* PhysicsSystem::Impl::colliderOf(const Collider& c) {
    int s = c.physicsSlot();
    if (s < 0 || s >= static_cast<int>(colliders.size())) return nullptr;
    ColliderRec& r = colliders[static_cast<size_t>(s)];
    return r.used && r.ref.get() == &c ? &r : nullptr;
}

// The scale is built into the shape's dimensions, because the transforms Bullet uses hold only
// rotation and position. A collider whose scale changes therefore needs a new shape.
std::unique_ptr<btCollisionShape> PhysicsSystem::Impl::makeShape(const ColliderShape& d, Vec3 scale) const {
    const Vec3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // A size or scale of zero still yields a shape with some thickness.
    constexpr float kMin = 1e-4f;
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            btVector3 half(std::max(kMin, std::fabs(finiteOr(d.size.x, 1)) * a.x * 0.5f),
                           std::max(kMin, std::fabs(finiteOr(d.size.y, 1)) * a.y * 0.5f),
                           std::max(kMin, std::fabs(finiteOr(d.size.z, 1)) * a.z * 0.5f));
            // With a smallest half extent of 0.05 the margin becomes 0.01; from 0.2 upwards it
            // stays at 0.04.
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
            // Bullet takes the distance between the cap centres, so both radii come off the full
            // height: height 2 with radius 0.5 gives 1.
            float cyl = std::max(0.0f, std::fabs(finiteOr(d.height, 2)) * along - 2 * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

// The centre is scaled, then rotated, then moved. At position (10, 0, 0) with scale 2 and no
// rotation, a centre of (0, 1, 0) lands at (10, 2, 0). A centre that is not finite counts as zero,
// which keeps NaN out of the simulation.
btTransform PhysicsSystem::Impl::shapeWorldPose(const ColliderRec& r, const Pose& p) const {
    Vec3 c = r.desc.center;
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) c = {};
    return toBt(p.position + p.rotation * Vec3::Scale(p.scale, c), p.rotation);
}

// The broad phase reads the packed traits when it makes the proxy, so on an object already in the
// world new traits change its tree only after it is added again or its proxy is refreshed.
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
    // With forced box updates off, Bullet refreshes boxes of active objects only. Moving colliders
    // must therefore stay awake, while a static one that is shifted needs its box updated by hand.
    o.forceActivationState(r.motion == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    setObjectTraits(o, r.layer, r.motion, r.trigger, false, r.body);
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::Impl::scanWorld() {
    // Queues the live bodies and colliders that have no slot yet; flush does the adding.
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

// Brings the simulation up to date with the components: first the initial scan, then matrix
// changes, then waiting bodies and colliders, and last the rebuild of bodies whose solids changed.
// A call made while it runs returns at once.
void PhysicsSystem::Impl::flush() {
    if (shutDown || flushing) return;
    // Clears the flag on every way out, exceptions included; a flag left set would make all later
    // flushes do nothing.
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
    // Adding a body can queue colliders again, so this repeats until both lists are empty. Each
    // list is swapped out first, because adding to a vector while looping over it would break the
    // loop.
    while (!pendingBodies.empty() || !pendingColliders.empty()) {
        std::vector<Ref<Rigidbody>> pb;
        pb.swap(pendingBodies);
        // A component may be queued twice, or be gone or disabled by now; the slot and live checks
        // drop such entries.
        for (auto& r : pb)
            if (Rigidbody* rb = r.get())
                if (rb->physicsSlot() < 0 && live(rb)) addBody(*rb);
        std::vector<Ref<Collider>> pc;
        pc.swap(pendingColliders);
        for (auto& r : pc)
            if (Collider* c = r.get())
                if (c->physicsSlot() < 0 && live(c)) addCollider(*c);
    }
    // Rebuilding waits until the lists are empty, so a new body with five solid colliders is
    // normally built once and not five times.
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
    // A reused slot must not inherit anything from its former body.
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
    // The body starts with the inert shape and provisional mass values; the real shape and inertia
    // come with rebuildBody, which the dirty flag asks for.
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &inertShape, btVector3(0.1f, 0.1f, 0.1f));
    b.body = std::make_unique<btRigidBody>(ci);
    // Colliders use their slot, 0 or more, as user index and bodies use -2 and below: slot 0
    // becomes -2 and slot 3 becomes -5. Bullet's default of -1 stays free to mean neither.
    b.body->setUserIndex(-(slot + 2));
    // Without this flag, adding the body to the world would replace its gravity with the world's
    // and override useGravity.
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
    // The body is not in the world yet, so for mass this only stores the value; inertia has to
    // wait for the shape.
    applyBodySettings(b, stepDt);

    // Colliders already simulated that now belong to this body move over to it.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>()) {
        if (c->physicsSlot() < 0 || c->attachedRigidbody() != &rb) continue;
        ColliderRec* r = colliderOf(*c);
        if (r && r->body != slot) {
            // Passing true rebuilds the former body, if there is one, without this solid. The
            // collider then goes back to the queue and joins the new body from there.
            removeCollider(c->physicsSlot(), true);
            pendingColliders.emplace_back(c);
        }
    }
}

// A collider ends up in one of three forms: a solid on a body becomes a child of the body's
// compound shape, a trigger on a body gets its own moving object, and a collider without a body
// gets its own static object.
void PhysicsSystem::Impl::addCollider(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    BodyRec* b = rb ? bodyOf(*rb) : nullptr;
    // Colliders may arrive before their body, which is then added here. The record is looked up
    // afterwards because adding may move the vector's contents.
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
        // makeShape and shapeVolume would clamp a direction of 5 to 2 (Z), so the stored copy is
        // changed to match the warning.
        r.desc.direction = 1;
    }
    r.trigger = c.isTrigger;
    r.layer = checkedLayer(c.gameObject());
    Pose p = worldPose(c.transform());
    r.scale = p.scale;
    r.key = chainKey(c.transform());
    r.worldVersion = c.transform().worldVersion();
    r.transformLife = c.transform().liveness().get();
    r.shape = makeShape(r.desc, p.scale);
    // A solid child has no collision object, so its shape carries the slot that leads back to the
    // collider.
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
        // The shape joins the compound at the next rebuild; until then the body collides without
        // it.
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
    // Must run before addCollisionObject, which creates the proxy and picks its tree from these
    // traits.
    configureColliderObject(r);
    r.lastShapePose = shapeWorldPose(r, p);
    o.setWorldTransform(r.lastShapePose);
    o.setInterpolationWorldTransform(r.lastShapePose);
    o.setFriction(std::max(0.0f, finiteOr(c.friction, 0.6f)));
    o.setRestitution(Mathf::Clamp01(finiteOr(c.bounciness, 0.0f)));
    // Group and mask have all bits set, so they turn no pair away; layers are sorted out by the
    // broad phase.
    world->addCollisionObject(&o, -1, -1);
}

void PhysicsSystem::Impl::removeCollider(int slot, bool rebuild) {
    ColliderRec& r = colliders[static_cast<size_t>(slot)];
    if (!r.used) return;
    // Exits are queued while the record still tells which collider sits in this slot.
    if (!shutDown) queueExitsFor(slot);
    if (r.object3d) world->removeCollisionObject(r.object3d.get());
    if (r.object3d && r.body < 0 && r.motion == Motion::Moving) --movingColliders;
    if (r.body >= 0) {
        BodyRec& b = bodies[static_cast<size_t>(r.body)];
        auto& list = r.solidChild ? b.solids : b.triggers;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        // The compound points at r.shape, which is freed when the record is cleared below, so the
        // body must get a new compound first. Triggers are not part of the compound and need no
        // rebuild.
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
    // A copy, because removeCollider erases from the body's own lists.
    std::vector<int> attached = b.solids;
    attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
    // The body is about to go, so rebuilding it for each solid it loses would be wasted work and
    // would put it back into the world.
    removingBody = true;
    for (int cs : attached) {
        // Taken before removeCollider clears the record that holds it.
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

// Takes the body out of the world, builds a new compound from its solids and adds it again, since
// the broad phase files an object by its traits only on adding. It ends with applyBodySettings,
// which can call back here if isKinematic has changed meanwhile.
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
        // Child poses are stored relative to the body, so the world offset is turned back by the
        // inverse of the body's rotation.
        Vec3 lp = invRot * (toVec(sp.getOrigin()) - b.curPos);
        Quaternion lq = (invRot * toQuat(sp.getRotation())).normalized();
        float wgt = shapeVolume(r.desc, cp.scale);
        parts.push_back({cs, lp, lq, wgt});
        total += wgt;
    }
    Vec3 com{};
    if (!parts.empty()) {
        // Volumes 3 and 1 at x = 0 and x = 4 put the centre at 0 * 0.75 + 4 * 0.25 = 1. If all
        // volumes are zero, the parts count equally.
        for (auto& pt : parts) com += pt.pos * (total > 0 ? pt.weight / total : 1.0f / parts.size());
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (auto& pt : parts) {
        ColliderRec& r = colliders[static_cast<size_t>(pt.slot)];
        r.childIndex = compound->getNumChildShapes();
        // Bullet's body origin is the centre of mass, so the children shift by -com: the two parts
        // above sit at x = -1 and x = 3.
        compound->addChildShape(toBt(pt.pos - com, pt.rot), r.shape.get());
    }
    b.inert = parts.empty();
    b.com = com;
    btCollisionShape* shape = b.inert ? static_cast<btCollisionShape*>(&inertShape) : compound.get();
    // The body gets its new shape before the old compound is freed by the assignment below.
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);

    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        if (b.inert)
            inertShape.calculateLocalInertia(b.mass, inertia);
        else
            b.compound->calculateLocalInertia(b.mass, inertia);
    }
    // The old bits are cleared first, so a body that was kinematic can become dynamic again.
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setMassProps(b.kinematic ? 0 : b.mass, inertia);
    if (!parts.empty()) {
        // A Bullet body has one friction and one restitution value, so the first solid in the list
        // decides for all of them.
        if (Collider* first = colliders[static_cast<size_t>(parts.front().slot)].ref.get()) {
            b.body->setFriction(std::max(0.0f, finiteOr(first->friction, 0.6f)));
            b.body->setRestitution(Mathf::Clamp01(finiteOr(first->bounciness, 0.0f)));
        }
    }
    setObjectTraits(*b.body, b.layer, b.kinematic ? Motion::Moving : Motion::Dynamic, false, b.inert, slot);
    for (int cs : b.solids) colliders[static_cast<size_t>(cs)].motion = b.kinematic ? Motion::Moving : Motion::Dynamic;

    // Fast bodies sweep so that they do not pass through thin walls in one step.
    if (!b.inert && !b.kinematic) {
        // A smallest extent of 1 gives a sweep once a step moves the body more than 0.5, with a
        // sphere of radius 0.25. The floor of 0.01 keeps the threshold above 0, which would turn
        // sweeping off.
        btVector3 mn, mx;
        b.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        float smallest = std::max(0.01f, static_cast<float>(std::min({ext.x(), ext.y(), ext.z()})));
        b.body->setCcdMotionThreshold(0.5f * smallest);
        b.body->setCcdSweptSphereRadius(0.25f * smallest);
    } else {
        b.body->setCcdMotionThreshold(0);
    }
    // curPos is the object's origin, while Bullet wants the centre of mass, so the rotated offset
    // is added.
    btTransform t = toBt(b.curPos + b.curRot * b.com, b.curRot);
    b.body->setCenterOfMassTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.body->updateInertiaTensor();
    world->addRigidBody(b.body.get(), -1, -1);
    // Bullet treats a body of mass 0 as static and can put it to sleep on adding, so the state is
    // forced afterwards to keep kinematic bodies active.
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
    applyBodySettings(b, stepDt);
}

// dropStalePairs compares boxes only and would keep a pair that the matrix now forbids. Remaking
// each proxy drops its old pairs and queues a search under the new matrix.
void PhysicsSystem::Impl::refreshAll() {
    btCollisionObjectArray& objs = world->getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) world->refreshBroadphaseProxy(objs[i]);
}

// Copies the component's settings to the Bullet body and can be called again at any time; mass and
// shape work is done only when a value differs from the record.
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
        // Both values are stored before the rebuild, which reads them. The rebuild calls this
        // method again, finds no difference in kinematic state and applies the remaining settings,
        // hence the return.
        b.kinematic = rb->isKinematic;
        b.mass = m;
        if (b.inWorld) {
            rebuildBody(static_cast<int>(&b - bodies.data()));
            return;
        }
    }
    if (m != b.mass) {
        // A kinematic body only remembers the new mass, which takes effect when it becomes
        // dynamic. A dynamic one gets new inertia from its present shape without leaving the
        // world.
        b.mass = m;
        if (b.inWorld && !b.kinematic) {
            btVector3 inertia(0, 0, 0);
            b.body->getCollisionShape()->calculateLocalInertia(m, inertia);
            b.body->setMassProps(m, inertia);
            b.body->updateInertiaTensor();
        }
    }
    b.constraints = rb->constraints;
    // A factor of 0 cancels movement along a frozen axis, and 1 leaves it free.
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
    // Previous and current pose become equal, so comparing them does not show the jump as motion.
    // Velocities are left as they are.
    b.curPos = b.prevPos = p;
    b.curRot = b.prevRot = q;
    btTransform t = toBt(p + q * b.com, q);
    b.body->setCenterOfMassTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms; moving
    // only one would turn the jump into a huge speed.
    b.body->setInterpolationWorldTransform(t);
    // The broad phase learns the new place at once, without waiting for the next step.
    if (b.inWorld) world->updateSingleAabb(b.body.get());
}

void PhysicsSystem::Impl::pullTeleport(BodyRec& b) {
    Rigidbody* rb = b.ref.get();
    if (!rb) return;
    std::uint64_t k = chainKey(rb->transform());
    // An unchanged key means there is no outside move to take over, which spares computing the
    // world pose.
    if (k == b.key) return;
    b.key = k;
    Pose p = worldPose(rb->transform());
    // The key can change while the pose stays within about 1e-6 units; such a change is ignored
    // and a requested move survives. The absolute value is needed because q and -q are the same
    // rotation.
    if ((p.position - b.curPos).sqrMagnitude() < 1e-12f && std::fabs(Quaternion::Dot(p.rotation, b.curRot)) > 1 - 1e-7f)
        return;
    teleport(b, p.position, p.rotation);
    // A move asked for before the jump would carry the body back.
    b.hasMovePos = b.hasMoveRot = false;
}
