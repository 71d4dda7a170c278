// One physics step: bodies take their moves and settings, colliders follow their
// transforms, Bullet simulates, and the results go back to the transforms.
#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"

using namespace physics_detail;

namespace {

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

// A crowd of moving colliders is a walk over objects spread through memory:
// the records a few steps ahead have their transforms (with the parent link
// just before a transform in its object), collision objects, and then their
// shapes, broad-phase entries and parents' transforms fetched while this one
// is worked on (it also takes its box). Kept out of line and
// unanalysed: g++ takes a function that only fetches ahead for one without
// effect and may drop its calls.
[[gnu::noipa]] void PhysicsSystem::Impl::fetchAhead(size_t i) const {
    const size_t n = colliders.size();
    if (i + 12 < n) fetchLines(colliders[i + 12].transformLife, 1);
    if (i + 6 < n)
        if (const Transform* t = colliders[i + 6].transform.get()) {
            fetchLines(reinterpret_cast<const char*>(t) - 16, sizeof(Transform) + 16);
            fetchLines(colliders[i + 6].object3d.get(), sizeof(btCollisionObject));
        }
    if (i + 3 < n) {
        if (const btCollisionObject* o = colliders[i + 3].object3d.get()) {
            fetchLines(o->getCollisionShape(), 64);
            fetchLines(o->getBroadphaseHandle(), sizeof(LayeredBroadphase::Proxy));
        }
        if (const Transform* t = colliders[i + 3].transform.get())
            if (const Transform* p = t->parent()) fetchLines(reinterpret_cast<const char*>(p) - 16, sizeof(Transform) + 16);
    }
}

void PhysicsSystem::Impl::syncColliders() {
    const size_t n = colliders.size();
    for (size_t i = 0; i < n; ++i) {
        fetchAhead(i);
        ColliderRec& r = colliders[i];
        if (!r.used || !r.object3d) continue;
        const Transform* t = r.transform.get();
        if (!t) continue;
        btCollisionObject& o = *r.object3d;
        // Its transform's world pose is as it was at the last sync: nothing to follow.
        const unsigned version = t->worldVersion();
        if (version == r.worldVersion) continue;
        r.worldVersion = version;
        if (r.body >= 0) {
            // A trigger carried by a body sits where its transform is now.
            Pose p = worldPose(*t);
            btTransform sp = shapeWorldPose(r, p);
            o.setWorldTransform(sp);
            r.lastShapePose = sp;
            continue;
        }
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
        if (r.motion == Motion::Static) {
            // First move: from now on it is followed every step.
            r.motion = Motion::Moving;
            configureColliderObject(r);
            ++movingColliders;
            reshaped = true;
        }
        if (reshaped) world->refreshBroadphaseProxy(&o);
        // Its box while the object, its shape and its broad-phase entry are at hand.
        world->updateSingleAabb(&o);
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
