// Private to the physics module (Bullet types). A broad phase that keeps one
// bounding-volume tree per layer, with never-moving objects in a tree of their
// own, and looks for new pairs only among the trees of layers that collide with
// the moved object's layer. A crowd on a layer that ignores itself therefore
// never meets itself here: its cost grows with its size, not with its density.
//
// Objects keep a "fat" box (their box plus a margin, stretched along their
// motion); an object is re-filed and re-queried only when it leaves its fat box,
// and a pair lives while the two fat boxes overlap (the narrow phase decides
// whether the shapes really touch). Each object knows its partners, so that
// removing it, or checking its pairs after a move, never scans all pairs.
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCallback.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace physics_detail {

class LayeredBroadphase : public btBroadphaseInterface {
public:
    // Layers and motion come from the traits the physics system packs into each
    // collision object; matrix is the layer collision matrix (bit b of row a set
    // when layers a and b collide).
    explicit LayeredBroadphase(const std::array<std::uint32_t, 32>& matrix);
    ~LayeredBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // Ray tests look only into the trees of these layers (set around one query).
    void setRayLayers(std::uint32_t mask) { rayLayers_ = mask; }

    struct Proxy : btBroadphaseProxy {
        btDbvtNode* leaf = nullptr;
        btDbvtVolume fat;
        int tree = -1;   // layer * 2 + (moving ? 1 : 0)
        int moved = -1;  // index in the moved list, or -1
        int slot = -1;   // index in the proxy pool
        std::vector<Proxy*> partners;
    };

    // Number of pair removals that had to scan the whole pair cache (should stay 0).
    int fullScans() const { return fullScans_; }

private:
    // Told by the pair cache about every pair it really adds or removes.
    struct PartnerTracker : btOverlappingPairCallback {
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
        void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
    };

    void markMoved(Proxy& p);
    void queryPairs(Proxy& p);
    void dropStalePairs(Proxy& p, btDispatcher* dispatcher);

    const std::array<std::uint32_t, 32>& matrix_;
    btHashedOverlappingPairCache pairs_;
    std::array<btDbvt, 64> trees_;
    std::vector<std::unique_ptr<Proxy>> pool_;
    std::vector<int> freeSlots_;
    std::vector<Proxy*> moved_;
    std::vector<Proxy*> scratch_;
    PartnerTracker tracker_;
    btNodeStack stack_;
    int fullScans_ = 0;
    std::uint32_t rayLayers_ = 0xFFFFFFFFu;
    int nextId_ = 1;
};

}  // namespace physics_detail
