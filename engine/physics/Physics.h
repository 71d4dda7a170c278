// The physics facade game code uses: gravity, the layer collision matrix and
// ray casts. Everything here goes to the current world's PhysicsSystem; without
// one, setters do nothing, gravity reads as the default and rays hit nothing.
//
// Layers are the objects' layer numbers, 0..31. By default every layer collides
// with every layer. Layer 2 is "Ignore Raycast": the default ray mask skips it.
//
// Rays ignore trigger colliders unless asked to see them, so that a car over a
// pickup or a goal trigger does not count as standing on it. A ray that starts
// inside a collider may or may not report it; pass the caster's own body in
// RayOptions::ignoreBody to leave all of that body's colliders out.
#pragma once

#include <limits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the hit collider's body, if it has one
    Transform* transform() const;
};

struct RayOptions {
    QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore;
    const Rigidbody* ignoreBody = nullptr;  // none of this body's colliders are hit
};

namespace Physics {
inline constexpr int kLayerCount = 32;
inline constexpr int IgnoreRaycastLayer = 2;
inline constexpr int AllLayers = ~0;
inline constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

Vec3 gravity();
void setGravity(Vec3 g);

// Pairs of colliders on layers a and b never touch each other (a may equal b).
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

// The closest hit along the ray within maxDistance on the layers of layerMask.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = DefaultRaycastLayers, RayOptions options = {});
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
             RayOptions options = {});
}  // namespace Physics
