// The pieces of Bullet's world we replace or extend: world poses of transforms,
// the layer filter, the near-phase box check and the simulation world's passes.
#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"

namespace physics_detail {

// Only the rotation is renormalised; position and scale pass through as the transform keeps them.
Pose worldPose(const Transform& t) {
    const Transform::WorldPose& w = t.world();
    return {w.position, w.rotation.normalized(), w.scale};
}

// Folds each transform from t up to the root into one hash. The multiply after each xor makes the
// order of the chain count, so two swapped parents give another key. Compare keys only for
// equality.
std::uint64_t chainKey(const Transform& t) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* c = &t; c; c = c->parent()) {
        // The address goes in beside the version, so moving to a new parent that happens to have
        // the same version still changes the key.
        h ^= static_cast<std::uint64_t>(c->poseVersion()) * 0x9e3779b97f4a7c15ull +
             static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c));
        h *= 1099511628211ull;
    }
    return h;
}

// Only row a, column b of the matrix is read: layers 3 and 5 test bit 5 of matrix[3]. The matrix
// must therefore be symmetric, or the answer depends on the order of the two objects.
bool PairFilter::accepts(const std::array<std::uint32_t, 32>& matrix, const btCollisionObject& a,
                         const btCollisionObject& b) {
    const int bodyA = a.getUserIndex3();
    // Objects without a body carry -1 here. Without the >= 0 test any two of them would count as
    // parts of one body.
    if (bodyA >= 0 && bodyA == b.getUserIndex3()) return false;  // parts of one body
    const Traits ta = unpackTraits(a.getUserIndex2());
    const Traits tb = unpackTraits(b.getUserIndex2());
    if (ta.inert || tb.inert) return false;
    if (((matrix[static_cast<size_t>(ta.layer)] >> tb.layer) & 1u) == 0) return false;
    // A trigger pair needs one side that is not static, a solid pair needs a dynamic one. A Moving
    // trigger against a Static wall passes; a Moving solid against the same wall does not.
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
    // The constructor installs this callback on its own object, so d is a Dispatcher.
    auto& self = static_cast<Dispatcher&>(d);
    // getAllContactManifolds appends, so the shared scratch array must be emptied first or the
    // manifolds of an earlier pair would be cleared too.
    self.manifolds_.resize(0);
    pair.m_algorithm->getAllContactManifolds(self.manifolds_);
    // Only the points go. The manifold and the algorithm stay with the pair for when the boxes
    // meet again, and gatherContacts skips manifolds without points.
    for (int i = 0; i < self.manifolds_.size(); ++i) self.manifolds_[i]->clearManifold();
}

// Bodies (and the triggers they carry) take their boxes here, with their motion
// over the step; colliders without a body took theirs when they followed their
// transforms.
void SimWorld::updateAabbs() {
    for (auto& b : impl_.bodies) {
        if (!b.used || !b.inWorld) continue;
        updateSingleAabb(b.body.get());
        for (int cs : b.triggers) updateSingleAabb(impl_.colliders[static_cast<size_t>(cs)].object3d.get());
    }
}

// Bullet derives a kinematic body's velocity here from how far its pose moved over dt.
void SimWorld::saveKinematicState(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isKinematicObject()) m_nonStaticRigidBodies[i]->saveKinematicState(dt);
}

void SimWorld::solveConstraints(btContactSolverInfo& info) {
    // Runs once this step's contact points exist and before the solver reads them.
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
    // Needed even without manifolds, because Bullet's solver also turns accumulated forces,
    // gravity included, into velocity. No constraints are passed, so a joint added to the world
    // would not be solved.
    m_constraintSolver->solveGroup(solverBodies_.data(), static_cast<int>(solverBodies_.size()),
                                   solverManifolds_.empty() ? nullptr : solverManifolds_.data(),
                                   static_cast<int>(solverManifolds_.size()), nullptr, 0, info, m_debugDrawer,
                                   m_dispatcher1);
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

void SimWorld::removeCollisionObject(btCollisionObject* o) {
    // Rigid bodies must go through Bullet, which also takes them off its list of non-static
    // bodies.
    if (btRigidBody::upcast(o)) {
        btDiscreteDynamicsWorld::removeCollisionObject(o);
        return;
    }
    if (btBroadphaseProxy* bp = o->getBroadphaseHandle()) {
        m_broadphasePairCache->destroyProxy(bp, m_dispatcher1);  // drops its pairs and their contact data
        o->setBroadphaseHandle(nullptr);
    }
    const int i = o->getWorldArrayIndex();
    // Swap and pop avoids shifting the array: removing index 2 of 10 moves the object at 9 to slot
    // 2, and its stored index is rewritten to match.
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
