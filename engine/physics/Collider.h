// Base of the shapes that take part in the physics simulation.
//
// A collider belongs to the nearest enabled Rigidbody on its own object or above
// it; without one it is a collider of the scene itself. Such a collider counts as
// static until its transform is moved for the first time; from then on it is
// followed every physics step like a kinematic body, so triggers touched by
// transform-moved objects (traffic, walkers, AI cars) still fire.
//
// A trigger collider reports overlaps (onTriggerEnter/Stay/Exit) and never pushes
// anything. A solid collider on a body pushes and is pushed; solid contacts are
// reported (onCollisionEnter/Stay/Exit) when at least one side is a dynamic body.
// Messages go to the components of the collider's object and, for a collider on
// a child, also to those of the body's object.
//
// Layers: a collider without a body, and a trigger, use their own object's layer;
// the solid colliders of a body collide (and are hit by rays) as one object on
// the body's object's layer.
//
// Shape values (centre, size, radius, ...) and isTrigger are scene data read
// when the collider joins the simulation; change them at run time through the
// setters, which apply at once. The layer and scale are read at the same
// moments (and the scale again whenever the transform moves).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Rigidbody;
class PhysicsSystem;

// The shape a collider stands for, in its own object's local space (before scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center{};
    Vec3 size{1, 1, 1};  // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule, end to end
    int direction = 1;    // capsule axis: 0 = X, 1 = Y, 2 = Z
};

class Collider : public Component {
public:
    // Scene data.
    bool isTrigger = false;
    Vec3 center{};
    float friction = 0.6f;    // combined with the other side's by multiplication
    float bounciness = 0.0f;  // 0..1, combined by multiplication

    void onEnable() override;
    void onDisable() override;

    // The body this collider moves with: the nearest enabled Rigidbody on this
    // object or one of its parents, or null.
    Rigidbody* attachedRigidbody() const;

    void setIsTrigger(bool value);
    void setCenter(Vec3 value);

    virtual ColliderShape shape() const = 0;

    // --- engine internals ---
    int physicsSlot() const { return slot_; }
    void setPhysicsSlot(int slot) { slot_ = slot; }

protected:
    // Re-reads the shape into the simulation (after a setter).
    void shapeChanged();

private:
    int slot_ = -1;
};
