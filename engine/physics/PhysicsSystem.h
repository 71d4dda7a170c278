// The rigid-body simulation of the world (Bullet underneath; game code never
// sees it). Added once by the app: world.addSystem<PhysicsSystem>().
//
// Each physics step of the frame loop, after every fixedUpdate:
//   1. colliders and bodies enabled since the last step join the simulation;
//   2. poses set on transforms are picked up (teleports of bodies, moves of
//      colliders without a body), and requested body moves are applied;
//   3. one simulation step of the fixed step time;
//   4. body poses are written back to their transforms;
//   5. contact callbacks: first the exits of pairs that ended because a side was
//      disabled, deactivated or destroyed since the last step, then the exits of
//      pairs that separated, then the enters, then the stays.
//
// A pair counts as touching only when the shapes really meet (their closest
// points at most contactDistance() apart), never on bounding boxes alone.
// Trigger pairs are reported when at least one side is not static; solid pairs
// when at least one side is a dynamic body.
//
// Disabling a collider (or its object, or destroying it) takes it out of the
// simulation at once; the exits of its pairs are delivered at the next contact
// dispatch. When the other side of such an exit has been destroyed by then,
// onTriggerExit receives a stand-in collider that carries the destroyed object's
// name, tag and layer and belongs to no scene, and a Collision's collider is that
// stand-in. Components of a destroyed object are never called.
//
// Colliders and bodies enabled before the system existed join at its first step.
#pragma once

#include <memory>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

class Collider;
class Rigidbody;

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The current world's physics system, or null.
    static PhysicsSystem* find();

    void physicsStep(float dt) override;
    void shutdown() override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    void ignoreLayerCollision(int a, int b, bool ignore);
    bool layersCollide(int a, int b) const;

    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, const RayOptions& options,
                 RaycastHit* hit);

    // Shapes closer than this count as touching (world units).
    float contactDistance() const;

    // Fraction of a fixed step elapsed since the last step, 0..1 (for interpolation).
    float interpolationFactor() const;

    struct Stats {
        int bodies = 0;
        int colliders = 0;
        int movingColliders = 0;    // without a body, followed from their transforms
        int broadphasePairs = 0;    // bounding-box pairs that passed the layer and motion rules
        int manifolds = 0;          // pairs the narrow phase looked at
        int touchingPairs = 0;      // pairs that really touch
        int slowPairRemovals = 0;   // removals that had to scan every pair (expected to stay 0)
    };
    Stats stats() const;

    // --- used by the physics components ---
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void colliderShapeChanged(Collider& c);
    void bodyEnabled(Rigidbody& rb);
    void bodyDisabled(Rigidbody& rb);
    bool bodySimulated(const Rigidbody& rb);  // joins pending bodies first
    Vec3 bodyVelocity(const Rigidbody& rb) const;
    void setBodyVelocity(Rigidbody& rb, Vec3 v);
    Vec3 bodyAngularVelocity(const Rigidbody& rb) const;
    void setBodyAngularVelocity(Rigidbody& rb, Vec3 w);
    Vec3 bodyPosition(const Rigidbody& rb);
    Quaternion bodyRotation(const Rigidbody& rb);
    void teleportBody(Rigidbody& rb, const Vec3* p, const Quaternion* q);
    void moveBody(Rigidbody& rb, const Vec3* p, const Quaternion* q);
    Vec3 bodyInterpolatedPosition(const Rigidbody& rb) const;
    Quaternion bodyInterpolatedRotation(const Rigidbody& rb) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
