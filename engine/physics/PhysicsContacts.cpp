// Which collider pairs touch after a step, and the contact callbacks.
#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsImpl.h"

using namespace physics_detail;

namespace {

// The smaller id goes in the high half, so ids 7 and 3 give the same key in either order. Ids are
// used rather than slots because a slot can be taken again by another collider.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// Asked right before each call, since an earlier callback may have disabled or destroyed the
// component. The pointer must not be null.
bool receives(const Component* c) {
    const auto& st = c->engineState();
    return st.enableCalled && !st.destroyed && c->enabled() && c->gameObject().activeInHierarchy();
}

// Stands for a collider whose object was destroyed before its exit was delivered.
struct StandIn {
    std::unique_ptr<GameObject> object;
    Collider* collider = nullptr;
    explicit StandIn(const Side& s) : object(std::make_unique<GameObject>(s.name)) {
        object->tag = s.tag;
        object->layer = s.layer;
        // It is a box whatever shape the lost collider had; only name, tag, layer and the trigger
        // flag carry over. The pointer is valid as long as this StandIn owns the object.
        collider = static_cast<Collider*>(object->addComponentInstance(std::make_unique<BoxCollider>(), false));
        collider->isTrigger = s.isTrigger;
    }
};

}  // namespace

// Turns a contact point's object into a collider slot, or -1 when there is none. An object with
// its own collider stores the slot directly; a body's object has to be resolved to one of its
// solids.
int PhysicsSystem::Impl::colliderForPoint(const btCollisionObject* o, int /*part*/, int index) const {
    const int u = o->getUserIndex();
    if (u >= 0) return u < static_cast<int>(colliders.size()) && colliders[static_cast<size_t>(u)].used ? u : -1;
    // Undoes -(slot + 2): -2 is body 0 and -5 is body 3. Bullet's default of -1 gives -1 here and
    // is refused below.
    const int bslot = -u - 2;
    if (bslot < 0 || bslot >= static_cast<int>(bodies.size())) return -1;
    const BodyRec& b = bodies[static_cast<size_t>(bslot)];
    if (!b.used || b.solids.empty()) return -1;
    if (b.solids.size() == 1 || !b.compound) return b.solids.front();
    // For a compound, index is the child that was hit, and that child's user index holds its
    // collider slot.
    if (index >= 0 && index < b.compound->getNumChildShapes()) {
        int slot = b.compound->getChildShape(index)->getUserIndex();
        if (slot >= 0 && slot < static_cast<int>(colliders.size()) && colliders[static_cast<size_t>(slot)].used)
            return slot;
    }
    // A child that can't be resolved still counts as a touch, credited to the body's first solid.
    return b.solids.front();
}

// The slot must be in range. Name and tag stay empty here; queueExitsFor adds them. The body
// handles stay empty for a collider without a body.
Side PhysicsSystem::Impl::sideFor(int slot) const {
    const ColliderRec& r = colliders[static_cast<size_t>(slot)];
    Side s;
    s.collider = r.ref;
    s.object = r.object;
    if (r.body >= 0) {
        const BodyRec& b = bodies[static_cast<size_t>(r.body)];
        s.body = b.ref;
        s.bodyObject = b.object;
    }
    s.slot = slot;
    s.id = r.id;
    s.isTrigger = r.trigger;
    s.layer = r.layer;
    return s;
}

// Flattens the manifolds into point samples, sorts them by pair and records each pair as a range
// of samples. Dispatch later reads those ranges, so samples must stay untouched until it is done.
void PhysicsSystem::Impl::gatherContacts() {
    samples.clear();
    curPairs.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet keeps points for shapes that are still slightly apart, so a point alone does
            // not mean touching.
            if (pt.getDistance() > kTouchDistance) continue;
            int c0 = colliderForPoint(o0, pt.m_partId0, pt.m_index0);
            int c1 = colliderForPoint(o1, pt.m_partId1, pt.m_index1);
            if (c0 < 0 || c1 < 0 || c0 == c1) continue;
            const std::uint32_t id0 = colliders[static_cast<size_t>(c0)].id;
            const std::uint32_t id1 = colliders[static_cast<size_t>(c1)].id;
            // The collider with the lower id becomes a, whatever order Bullet used. With ids 9 and
            // 4 the sides swap and the normal is negated, so it still points from b towards a.
            const bool swap = id0 > id1;
            PointSample s;
            s.key = pairKey(id0, id1);
            s.a = swap ? c1 : c0;
            s.b = swap ? c0 : c1;
            s.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // Bullet's normal points from the second object towards the first.
            s.normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            s.separation = pt.getDistance();
            s.impulse = pt.getAppliedImpulse();
            samples.push_back(s);
        }
    }
    // Brings the points of a pair together and leaves curPairs in key order, which dispatch relies
    // on. The order of points within one pair is unspecified.
    std::sort(samples.begin(), samples.end(), [](const PointSample& x, const PointSample& y) { return x.key < y.key; });
    // Each run of equal keys becomes one pair: keys K, K, L give ranges (first 0, count 2) and
    // (first 2, count 1).
    for (int i = 0; i < static_cast<int>(samples.size());) {
        int j = i;
        while (j < static_cast<int>(samples.size()) && samples[static_cast<size_t>(j)].key == samples[static_cast<size_t>(i)].key) ++j;
        const PointSample& s = samples[static_cast<size_t>(i)];
        const ColliderRec& ra = colliders[static_cast<size_t>(s.a)];
        const ColliderRec& rb = colliders[static_cast<size_t>(s.b)];
        const bool trigger = ra.trigger || rb.trigger;
        // Solid contacts are reported only when a dynamic body takes part.
        if (trigger || ra.motion == Motion::Dynamic || rb.motion == Motion::Dynamic)
            curPairs.push_back({s.key, s.a, s.b, trigger, i, j - i});
        i = j;
    }
}

// The id catches a slot that now belongs to another collider; the handle catches a component
// destroyed while its record is still in use.
bool PhysicsSystem::Impl::registered(int slot, std::uint32_t id) const {
    if (slot < 0 || slot >= static_cast<int>(colliders.size())) return false;
    const ColliderRec& r = colliders[static_cast<size_t>(slot)];
    return r.used && r.id == id && r.ref.get() != nullptr;
}

// Call this while the slot still holds its record, because the id, handles, name and tag are
// copied from it for the later exit.
void PhysicsSystem::Impl::queueExitsFor(int slot) {
    const std::uint32_t id = colliders[static_cast<size_t>(slot)].id;
    auto identity = [this](int s) {
        Side side = sideFor(s);
        if (GameObject* g = side.object.get()) {
            side.name = g->name;
            side.tag = g->tag;
        }
        return side;
    };
    for (auto it = prevPairs.begin(); it != prevPairs.end();) {
        if (it->idA != id && it->idB != id) {
            ++it;
            continue;
        }
        pendingExits.push_back({it->trigger, identity(it->a), identity(it->b)});
        // The pair leaves prevPairs so that dispatch no longer treats it as known. Erasing keeps
        // the key order that the binary search there needs.
        it = prevPairs.erase(it);
    }
}

namespace {

// Calls fn on every enabled and active component of the collider's object and, when
// that is another object, of the body's object; stops when fn returns false.
template <class F> void forReceivers(GameObject* own, GameObject* bodyObj, F&& fn) {
    // When the collider sits on the body's own object the second target is null, so no component
    // is called twice.
    GameObject* targets[2] = {own, bodyObj != own ? bodyObj : nullptr};
    for (GameObject* g : targets) {
        if (!g) continue;
        // A callback may destroy g, so the handle is tested before its components are touched
        // again. The index and the size are read afresh because a callback may also add components
        // and move the array.
        Ref<GameObject> guard(g);
        for (size_t i = 0; guard && i < g->components().size(); ++i) {
            Component* c = g->components()[i].get();
            if (!receives(c)) continue;
            if (!fn(c)) return;
        }
    }
}

const char* callbackName(bool trigger, ContactKind k) {
    if (trigger) return k == ContactKind::Enter ? "onTriggerEnter" : k == ContactKind::Stay ? "onTriggerStay" : "onTriggerExit";
    return k == ContactKind::Enter ? "onCollisionEnter" : k == ContactKind::Stay ? "onCollisionStay" : "onCollisionExit";
}

}  // namespace

// Compares the last step's pairs with this one's. The whole event list is built and prevPairs
// replaced before any callback runs, so callbacks can't disturb the comparison.
void PhysicsSystem::Impl::dispatch() {
    // prevPairs and curPairs are both sorted by key. Exits come first, then enters,
    // then stays, so that a receiver keeping one flag for "touching anything" ends
    // the step right.
    events.clear();
    // Searches prevPairs, so it is only meaningful before the swap below.
    auto known = [this](std::uint64_t key) {
        auto it = std::lower_bound(prevPairs.begin(), prevPairs.end(), key,
                                   [](const PairPrev& p, std::uint64_t k) { return p.key < k; });
        return it != prevPairs.end() && it->key == key;
    };
    // Both lists are sorted, so j only moves forward. With previous keys 1 and 3 and current keys
    // 3 and 4, pair 1 exits, 4 enters and 3 stays.
    size_t j = 0;
    for (const PairPrev& p : prevPairs) {
        while (j < curPairs.size() && curPairs[j].key < p.key) ++j;
        if (j < curPairs.size() && curPairs[j].key == p.key) continue;
        // The ids come from the previous record, since the slots may have changed hands. An exit
        // has no points, hence the empty range.
        events.push_back({ContactKind::Exit, p.trigger, p.a, p.b, p.idA, p.idB, 0, 0});
    }
    for (int pass = 0; pass < 2; ++pass) {
        const ContactKind kind = pass == 0 ? ContactKind::Enter : ContactKind::Stay;
        for (const PairNow& c : curPairs) {
            if (known(c.key) != (kind == ContactKind::Stay)) continue;
            events.push_back({kind, c.trigger, c.a, c.b, colliders[static_cast<size_t>(c.a)].id,
                              colliders[static_cast<size_t>(c.b)].id, c.first, c.count});
        }
    }
    nextPairs.clear();
    for (const PairNow& c : curPairs)
        nextPairs.push_back({c.key, c.a, c.b, colliders[static_cast<size_t>(c.a)].id,
                             colliders[static_cast<size_t>(c.b)].id, c.trigger});
    // Swapped before the callbacks, so a collider removed by one of them finds this step's pairs
    // in queueExitsFor. The old list becomes scratch space for the next step.
    prevPairs.swap(nextPairs);

    // Callbacks may disable, destroy or create colliders: exits they cause wait for
    // the next dispatch, and an event whose side has left is dropped.
    exitBatch.clear();
    // Callbacks can append to pendingExits, which would break a loop running over it.
    exitBatch.swap(pendingExits);
    for (const PendingExit& e : exitBatch) deliver(e.trigger, ContactKind::Exit, e.a, e.b, nullptr);
    exitBatch.clear();
    const Side none;
    for (size_t i = 0; i < events.size(); ++i) {
        const StepEvent e = events[i];
        if (!registered(e.a, e.idA) || !registered(e.b, e.idB)) continue;
        deliver(e.trigger, e.kind, none, none, &e);
    }
}

// Calls the receivers of both sides, each with the other side as argument. With a step event the
// sides are looked up by slot; without one this is a waiting exit, and the handles in pendingA and
// pendingB are used.
void PhysicsSystem::Impl::deliver(bool trigger, ContactKind kind, const Side& pendingA, const Side& pendingB,
                                  const StepEvent* step) {
    World& w = World::current();
    const char* what = callbackName(trigger, kind);
    for (int side = 0; side < 2; ++side) {
        // Who receives, and who the other side is.
        Collider* otherCollider = nullptr;
        Ref<Rigidbody> otherBody;
        GameObject* selfObject = nullptr;
        GameObject* selfBodyObject = nullptr;
        Ref<Collider> selfCollider;
        Rigidbody* selfBody = nullptr;
        std::unique_ptr<StandIn> standIn;
        if (step) {
            const int self = side == 0 ? step->a : step->b;
            const int other = side == 0 ? step->b : step->a;
            // Checked again for the second side, because the first side's callbacks may have
            // removed either collider.
            if (!registered(step->a, step->idA) || !registered(step->b, step->idB)) return;
            // These references are used only to copy handles before any callback, as a callback
            // that adds colliders may move the array.
            const ColliderRec& rs = colliders[static_cast<size_t>(self)];
            const ColliderRec& ro = colliders[static_cast<size_t>(other)];
            otherCollider = ro.ref.get();
            if (ro.body >= 0) otherBody = bodies[static_cast<size_t>(ro.body)].ref;
            selfObject = rs.object.get();
            selfCollider = rs.ref;
            if (rs.body >= 0) {
                selfBody = bodies[static_cast<size_t>(rs.body)].ref.get();
                selfBodyObject = bodies[static_cast<size_t>(rs.body)].object.get();
            }
        } else {
            const Side& self = side == 0 ? pendingA : pendingB;
            const Side& other = side == 0 ? pendingB : pendingA;
            otherCollider = other.collider.get();
            otherBody = other.body;
            if (!otherCollider) {
                // Lives until this side's callbacks are done, so receivers get a valid collider
                // even though the real one is gone.
                standIn = std::make_unique<StandIn>(other);
                otherCollider = standIn->collider;
            }
            selfObject = self.object.get();
            selfBodyObject = self.bodyObject.get();
            selfCollider = self.collider;
            selfBody = self.body.get();
        }
        Ref<Collider> otherRef(otherCollider);
        if (trigger) {
            forReceivers(selfObject, selfBodyObject, [&](Component* c) {
                Collider* oc = otherRef.get();
                // An earlier receiver destroyed the other collider, so the remaining ones are not
                // called.
                if (!oc) return false;
                w.invoke(c, what, [&] {
                    if (kind == ContactKind::Enter) c->onTriggerEnter(*oc);
                    else if (kind == ContactKind::Stay) c->onTriggerStay(*oc);
                    else c->onTriggerExit(*oc);
                });
                return true;
            });
            continue;
        }
        Collision col;
        col.collider = otherRef;
        col.rigidbody = otherBody;
        col.thisCollider = selfCollider;
        // Velocities are read at delivery and again for each side, so a change made by the first
        // side's callbacks shows in the second side's. A missing body counts as at rest.
        const Vec3 vSelf = selfBody ? selfBody->velocity() : Vec3{};
        const Vec3 vOther = otherBody ? otherBody->velocity() : Vec3{};
        col.relativeVelocity = vSelf - vOther;
        if (step) {
            // Samples point towards a, and each receiver gets normals pointing towards itself. If
            // a rests on b with normal (0, 1, 0), b is given (0, -1, 0).
            const float flip = side == 0 ? 1.0f : -1.0f;
            for (int k = 0; k < step->count; ++k) {
                const PointSample& s = samples[static_cast<size_t>(step->first + k)];
                Vec3 nrm = toVec(s.normal) * flip;
                // Every point adds to the impulse, even those beyond kMaxContacts that are not
                // stored. An exit has no samples, so its impulse and contact count stay as the
                // Collision was created.
                col.impulse += nrm * s.impulse;
                if (col.contactCount < Collision::kMaxContacts)
                    col.points[static_cast<size_t>(col.contactCount++)] = {toVec(s.point), nrm, s.separation};
            }
        }
        forReceivers(selfObject, selfBodyObject, [&](Component* c) {
            if (!otherRef) return false;
            w.invoke(c, what, [&] {
                if (kind == ContactKind::Enter) c->onCollisionEnter(col);
                else if (kind == ContactKind::Stay) c->onCollisionStay(col);
                else c->onCollisionExit(col);
            });
            return true;
        });
    }
}
