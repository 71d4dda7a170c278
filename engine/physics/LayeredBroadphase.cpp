/*
 * Finds candidate pairs in two stages. createProxy and setAabb file a proxy's fat box in the tree
 * for its layer and motion and put the proxy on moved_; calculateOverlappingPairs later turns that
 * list into pair removals and additions, so a new or moved object has no new pairs before that
 * call. The pair cache owns the pairs, and tracker_ mirrors its changes into both proxies'
 * partners lists, which lets removals skip a full scan. Tree walks share stack_ and partner walks
 * share scratch_, so a callback must not start another query on the same broad phase.
 */
#include "engine/physics/LayeredBroadphase.h"

#include "engine/physics/PhysicsImpl.h"

namespace physics_detail {

namespace {

constexpr btScalar kMargin = 0.6f;      // fat boxes reach this far beyond the real box
constexpr btScalar kStretch = 40.0f;    // and this many moves ahead along the motion,
constexpr btScalar kMaxStretch = 4.0f;  // but never further ahead than this
constexpr int kLookahead = 4;

using Proxy = LayeredBroadphase::Proxy;

// Read when a proxy is created, so the traits must be packed into the object before it joins the
// world; a later change of layer or motion needs a new proxy.
Traits traitsOf(const void* userPtr) {
    return unpackTraits(static_cast<const btCollisionObject*>(userPtr)->getUserIndex2());
}

// The query box finds the proxy's own leaf too, hence the self test. When both objects of a pair
// moved, the pair is reported twice and the cache keeps one entry.
struct PairCollector : btDbvt::ICollide {
    btOverlappingPairCache& pairs;
    Proxy* self;
    PairCollector(btOverlappingPairCache& p, Proxy* s) : pairs(p), self(s) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<Proxy*>(leaf->data);
        if (other != self) pairs.addOverlappingPair(self, other);
    }
};

struct Forward : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit Forward(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

// Fills the gap with the last entry, so the order of partners changes during removal; callers
// therefore loop over a copy.
void unlink(Proxy* a, Proxy* b) {
    auto& list = a->partners;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == b) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
}

}  // namespace

btBroadphasePair* LayeredBroadphase::PartnerTracker::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    static_cast<Proxy*>(a)->partners.push_back(static_cast<Proxy*>(b));
    static_cast<Proxy*>(b)->partners.push_back(static_cast<Proxy*>(a));
    return nullptr;
}

void* LayeredBroadphase::PartnerTracker::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                                               btDispatcher*) {
    unlink(static_cast<Proxy*>(a), static_cast<Proxy*>(b));
    unlink(static_cast<Proxy*>(b), static_cast<Proxy*>(a));
    return nullptr;
}

LayeredBroadphase::LayeredBroadphase(const std::array<std::uint32_t, 32>& matrix) : matrix_(matrix) {
    // tracker_ takes the cache's one ghost-pair callback slot. Putting another callback there
    // would leave the partners lists stale.
    static_cast<btOverlappingPairCache&>(pairs_).setInternalGhostPairCallback(&tracker_);
    // Moving objects are re-filed from a few levels above their old place, not from the root.
    for (size_t i = 1; i < trees_.size(); i += 2) trees_[i].m_lkhd = kLookahead;
}

LayeredBroadphase::~LayeredBroadphase() = default;

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int group, int mask, btDispatcher*) {
    int slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(pool_.size());
        pool_.push_back(nullptr);
    }
    // Each proxy has its own allocation, so growing pool_ does not move it; Bullet, the tree
    // leaves and the partners lists all hold its address.
    pool_[static_cast<size_t>(slot)] = std::make_unique<Proxy>();
    Proxy& p = *pool_[static_cast<size_t>(slot)];
    p.m_clientObject = userPtr;
    p.m_collisionFilterGroup = group;
    p.m_collisionFilterMask = mask;
    p.m_aabbMin = aabbMin;
    p.m_aabbMax = aabbMax;
    // The hashed cache looks pairs up by unique id, so ids come from a counter and not from the
    // slot, which is reused.
    p.m_uniqueId = nextId_++;
    (void)shapeType;
    p.slot = slot;
    p.partners.reserve(4);  // so that meeting a few neighbours allocates nothing later
    const Traits t = traitsOf(userPtr);
    const bool moving = t.motion != Motion::Static;
    // A moving object on layer 5 goes to tree 11 and a static one to tree 10; dividing by 2 gives
    // the layer back.
    p.tree = t.layer * 2 + (moving ? 1 : 0);
    p.fat = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (moving) p.fat.Expand(btVector3(kMargin, kMargin, kMargin));
    p.leaf = trees_[static_cast<size_t>(p.tree)].insert(p.fat, &p);
    markMoved(p);
    return &p;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    trees_[static_cast<size_t>(p->tree)].remove(p->leaf);
    // Each removal below calls back into unlink, which edits p->partners, so the loop needs its
    // own copy.
    scratch_ = p->partners;
    for (Proxy* q : scratch_) pairs_.removeOverlappingPair(p, q, dispatcher);
    if (!p->partners.empty()) {
        ++fullScans_;
        pairs_.removeOverlappingPairsContainingProxy(p, dispatcher);
    }
    if (p->moved >= 0) {
        // The last entry takes over the freed place and its index is updated with it; if p is
        // itself the last entry, this changes nothing before the pop.
        Proxy* last = moved_.back();
        moved_[static_cast<size_t>(p->moved)] = last;
        last->moved = p->moved;
        moved_.pop_back();
    }
    const int slot = p->slot;
    pool_[static_cast<size_t>(slot)].reset();
    freeSlots_.push_back(slot);
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher*) {
    auto* p = static_cast<Proxy*>(proxy);
    // Half the change of the corner sum is the movement of the box centre; it must be taken before
    // the old corners are overwritten.
    const btVector3 shift = (aabbMin + aabbMax - p->m_aabbMin - p->m_aabbMax) * btScalar(0.5);
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (p->fat.Contain(box)) return;
    box.Expand(btVector3(kMargin, kMargin, kMargin));
    // Only the side facing the motion grows. A move of 0.05 along x stretches the box 2 ahead, 2.6
    // with the margin, while a move of 0.5 would give 20 and is cut to 4.
    btVector3 ahead = shift * kStretch;
    ahead.setMax(btVector3(-kMaxStretch, -kMaxStretch, -kMaxStretch));
    ahead.setMin(btVector3(kMaxStretch, kMaxStretch, kMaxStretch));
    box.SignedExpand(ahead);
    p->fat = box;
    trees_[static_cast<size_t>(p->tree)].update(p->leaf, box);
    markMoved(*p);
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::markMoved(Proxy& p) {
    // One entry per proxy at most, however often it is re-filed between two pair updates.
    if (p.moved >= 0) return;
    p.moved = static_cast<int>(moved_.size());
    moved_.push_back(&p);
}

void LayeredBroadphase::queryPairs(Proxy& p) {
    const int layer = p.tree / 2;
    const bool moving = (p.tree & 1) != 0;
    // Only the row of p's own layer is read, so the matrix must be symmetric; otherwise finding a
    // pair would depend on which of the two objects moved.
    const std::uint32_t others = matrix_[static_cast<size_t>(layer)];
    PairCollector collect(pairs_, &p);
    for (int m = 0; m < 32; ++m) {
        if (((others >> m) & 1u) == 0) continue;
        for (int set = moving ? 0 : 1; set < 2; ++set) {  // two never-moving objects never pair
            const btDbvt& tree = trees_[static_cast<size_t>(m * 2 + set)];
            if (tree.m_root) tree.collideTVNoStackAlloc(tree.m_root, p.fat, stack_, collect);
        }
    }
}

void LayeredBroadphase::dropStalePairs(Proxy& p, btDispatcher* dispatcher) {
    scratch_ = p.partners;
    for (Proxy* q : scratch_)
        if (!Intersect(p.fat, q->fat)) pairs_.removeOverlappingPair(&p, q, dispatcher);
}

// Stale pairs go before new ones are searched, and the moved marks are cleared only after both
// passes, since both walk moved_. The last loop re-inserts one leaf in each tree of moving
// objects, to keep it balanced as its leaves shift.
void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    if (moved_.empty()) return;
    // Only pairs of objects that were re-filed can have come apart.
    for (Proxy* p : moved_) dropStalePairs(*p, dispatcher);
    for (Proxy* p : moved_) queryPairs(*p);
    for (Proxy* p : moved_) p->moved = -1;
    moved_.clear();
    for (int i = 1; i < 64; i += 2)
        if (trees_[static_cast<size_t>(i)].m_root) trees_[static_cast<size_t>(i)].optimizeIncremental(1);
}

void LayeredBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
    Forward forward(callback);
    // Trees are visited in layer order, not by distance along the ray, so the first hit reported
    // need not be the closest.
    for (int i = 0; i < 64; ++i) {
        const btDbvt& tree = trees_[static_cast<size_t>(i)];
        if (!tree.m_root || ((rayLayers_ >> (i / 2)) & 1u) == 0) continue;
        tree.rayTestInternal(tree.m_root, from, to, callback.m_rayDirectionInverse, callback.m_signs,
                             callback.m_lambda_max, aabbMin, aabbMax, stack_, forward);
    }
}

// Reports by fat box and ignores the ray layer mask, so the callback can receive objects whose
// real box lies outside the given one.
void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
    Forward forward(callback);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const btDbvt& tree : trees_)
        if (tree.m_root) tree.collideTVNoStackAlloc(tree.m_root, box, stack_, forward);
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    btDbvtVolume all;
    for (const btDbvt& tree : trees_) {
        if (!tree.m_root) continue;
        if (!any) all = tree.m_root->volume;
        else Merge(all, tree.m_root->volume, all);
        any = true;
    }
    // With no objects at all the result is a zero box at the origin.
    if (!any) {
        aabbMin = aabbMax = btVector3(0, 0, 0);
        return;
    }
    aabbMin = all.Mins();
    aabbMax = all.Maxs();
}

}  // namespace physics_detail
