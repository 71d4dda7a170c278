// Private to the physics module: only the physics .cpp files include this, so
// that Bullet's types never reach game code.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayeredBroadphase.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace physics_detail {

// Shapes whose closest points are at most this far apart touch.
inline constexpr float kTouchDistance = 0.005f;

// A component that takes part: enabled, on an active object, not going.
inline bool live(const Component* c) { return c && c->engineState().enableCalled && c->isActiveAndEnabled(); }
inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion toQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quaternion q) { return btTransform(toBt(q), toBt(p)); }

struct Pose {
    Vec3 position{};
    Quaternion rotation{};
    Vec3 scale{1, 1, 1};
};

// World pose and lossy scale of a transform, from the pose it keeps.
Pose worldPose(const Transform& t);
// Changes whenever the transform or one of its parents is posed by anything but
// physics, or the chain of parents changes.
std::uint64_t chainKey(const Transform& t);

// Static: never moved. Moving: followed from its transform or carried by a
// kinematic body. Dynamic: simulated.
enum class Motion : std::uint8_t { Static = 0, Moving = 1, Dynamic = 2 };

// What the pair filter needs about a collision object, packed into its
// userIndex2 so that the filter reads nothing else. userIndex holds the collider
// slot (>= 0) or -(body slot + 2); userIndex3 the slot of the body it belongs to, or -1.
struct Traits {
    int layer = 0;
    Motion motion = Motion::Static;
    bool trigger = false;
    bool inert = false;  // a body without solid colliders: it touches nothing
};
inline int packTraits(Traits t) {
    return t.layer | (static_cast<int>(t.motion) << 5) | (t.trigger ? 1 << 7 : 0) | (t.inert ? 1 << 8 : 0);
}
inline Traits unpackTraits(int v) {
    return {v & 31, static_cast<Motion>((v >> 5) & 3), (v & (1 << 7)) != 0, (v & (1 << 8)) != 0};
}

struct ColliderRec {
    bool used = false;
    std::uint32_t id = 0;
    Ref<Collider> ref;
    Ref<GameObject> object;
    Ref<Transform> transform;
    int body = -1;            // slot of the body it is attached to
    bool trigger = false;
    bool solidChild = false;  // one child shape of its body's compound
    int childIndex = -1;      // its index in that compound
    int layer = 0;
    Motion motion = Motion::Static;
    ColliderShape desc;
    Vec3 scale{1, 1, 1};
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object3d;  // its own collision object (no body, or a trigger)
    std::uint64_t key = 0;                        // chainKey at the last pose sync (a solid child)
    unsigned worldVersion = 0;                    // its transform's worldVersion at the last pose sync
    const void* transformLife = nullptr;          // its transform's liveness block, only to fetch it ahead
    btTransform lastShapePose = btTransform::getIdentity();
};

struct BodyRec {
    bool used = false;
    std::uint32_t id = 0;
    Ref<Rigidbody> ref;
    Ref<GameObject> object;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    bool inWorld = false;
    bool dirty = false;  // the set of solid colliders changed: rebuild before the next step
    bool inert = true;
    std::vector<int> solids;
    std::vector<int> triggers;
    Vec3 com{};  // centre of mass in the object's frame (rotation only, no scale)
    int layer = 0;
    // Applied settings.
    float mass = 1;
    bool kinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool warnedMass = false;
    // Poses of the object's origin after the last two steps.
    Vec3 prevPos{}, curPos{};
    Quaternion prevRot{}, curRot{};
    std::uint64_t key = 0;
    // Requested moves for the next step.
    bool hasMovePos = false, hasMoveRot = false;
    Vec3 movePos{};
    Quaternion moveRot{};
    // The part of the velocity that came from moves in the last step, and the rest.
    bool commanded = false;
    Vec3 cmdLin{}, cmdAng{};
    Vec3 restLin{}, restAng{};
};

// One touching point, oriented for the pair's first collider (normal from the second towards the first).
struct PointSample {
    std::uint64_t key;
    int a, b;
    btVector3 point, normal;
    float separation;
    float impulse;
};

struct PairNow {
    std::uint64_t key;
    int a, b;
    bool trigger;
    int first, count;  // range in the point samples
};

struct PairPrev {
    std::uint64_t key;
    int a, b;
    std::uint32_t idA, idB;
    bool trigger;
};

// One side of a reported pair, kept by handle so that it can wait for a later dispatch.
struct Side {
    Ref<Collider> collider;
    Ref<GameObject> object;
    Ref<Rigidbody> body;
    Ref<GameObject> bodyObject;
    int slot = -1;
    std::uint32_t id = 0;
    // Filled for exits that wait for the next dispatch (for a stand-in, should the side be destroyed).
    std::string name, tag;
    int layer = 0;
    bool isTrigger = false;
};

enum class ContactKind { Enter, Stay, Exit };

// An exit that waits for the next dispatch.
struct PendingExit {
    bool trigger = false;
    Side a, b;
};

// A pair event of this step; both sides are registered colliders (checked by id before each call).
struct StepEvent {
    ContactKind kind = ContactKind::Enter;
    bool trigger = false;
    int a = -1, b = -1;
    std::uint32_t idA = 0, idB = 0;
    int first = 0, count = 0;  // point samples, a-oriented
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const std::array<std::uint32_t, 32>& matrix) : matrix_(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    static bool accepts(const std::array<std::uint32_t, 32>& matrix, const btCollisionObject& a,
                        const btCollisionObject& b);

private:
    const std::array<std::uint32_t, 32>& matrix_;
};

// The narrow phase runs only for pairs whose real boxes overlap (the broad phase
// pairs fat boxes); a pair whose boxes came apart forgets its old contact points.
// Which pairs exist at all is the broad phase filter's decision alone.
class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config);
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    bool needsCollision(const btCollisionObject*, const btCollisionObject*) override { return true; }

private:
    btManifoldArray manifolds_;
};

// The dynamics world, with the per-step passes over every object in the world
// replaced by passes over what can change: bodies never sleep, so all of them
// are solved as one group, and only moved boxes are refreshed.
class SimWorld : public btDiscreteDynamicsWorld {
public:
    SimWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
             PhysicsSystem::Impl& impl)
        : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {}
    void updateAabbs() override;
    void solveConstraints(btContactSolverInfo& info) override;
    // Objects without a body leave through the broad phase, which knows their
    // pairs; Bullet's own removal scans every pair in the world.
    void removeCollisionObject(btCollisionObject* o) override;

protected:
    void calculateSimulationIslands() override {}
    void saveKinematicState(btScalar dt) override;

private:
    PhysicsSystem::Impl& impl_;
    std::vector<btCollisionObject*> solverBodies_;
    std::vector<btPersistentManifold*> solverManifolds_;
};

}  // namespace physics_detail

struct PhysicsSystem::Impl {
    using ColliderRec = physics_detail::ColliderRec;
    using BodyRec = physics_detail::BodyRec;

    Impl();
    ~Impl();

    // --- bodies and colliders (PhysicsBodies.cpp) ---
    void flush();
    void scanWorld();
    void addBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(int slot, bool rebuildBody);
    void removeBody(int slot);
    void rebuildBody(int slot);
    void refreshAll();
    BodyRec* bodyOf(const Rigidbody& rb);
    const BodyRec* bodyOf(const Rigidbody& rb) const;
    ColliderRec* colliderOf(const Collider& c);
    std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& d, Vec3 scale) const;
    btTransform shapeWorldPose(const ColliderRec& r, const physics_detail::Pose& p) const;
    void setObjectTraits(btCollisionObject& o, int layer, physics_detail::Motion m, bool trigger, bool inert,
                         int bodySlot) const;
    void configureColliderObject(ColliderRec& r);
    void teleport(BodyRec& b, Vec3 p, Quaternion q);
    void pullTeleport(BodyRec& b);
    void applyBodySettings(BodyRec& b, float dt);

    // --- stepping (PhysicsStep.cpp) ---
    void step(float dt);
    void prepareBodies(float dt);
    void syncColliders();
    void fetchAhead(size_t i) const;
    void finishBodies();
    void applyTraction();  // called by the world between the narrow phase and the solver

    // --- contacts (PhysicsContacts.cpp) ---
    void gatherContacts();
    void queueExitsFor(int slot);
    void dispatch();
    void deliver(bool trigger, physics_detail::ContactKind kind, const physics_detail::Side& a,
                 const physics_detail::Side& b, const physics_detail::StepEvent* step);
    physics_detail::Side sideFor(int slot) const;
    bool registered(int slot, std::uint32_t id) const;
    int colliderForPoint(const btCollisionObject* o, int part, int index) const;

    // --- state ---
    std::array<std::uint32_t, 32> matrix{};
    physics_detail::PairFilter filter{matrix};
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<physics_detail::Dispatcher> dispatcher;
    std::unique_ptr<physics_detail::LayeredBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<physics_detail::SimWorld> world;
    btSphereShape inertShape{0.01f};

    std::vector<ColliderRec> colliders;
    std::vector<int> freeColliders;
    std::vector<BodyRec> bodies;
    std::vector<int> freeBodies;
    std::uint32_t nextId = 1;
    std::vector<Ref<Collider>> pendingColliders;
    std::vector<Ref<Rigidbody>> pendingBodies;
    bool scanned = false;
    bool matrixDirty = false;
    bool shutDown = false;
    bool removingBody = false;
    bool flushing = false;
    Vec3 gravity = Physics::kDefaultGravity;
    float stepDt = 0.02f;
    int movingColliders = 0;
    int liveColliders = 0;
    int liveBodies = 0;

    std::vector<physics_detail::PointSample> samples;
    std::vector<physics_detail::PairNow> curPairs;
    std::vector<physics_detail::PairPrev> prevPairs;
    std::vector<physics_detail::PairPrev> nextPairs;
    std::vector<physics_detail::PendingExit> pendingExits;
    std::vector<physics_detail::PendingExit> exitBatch;
    std::vector<physics_detail::StepEvent> events;
};
