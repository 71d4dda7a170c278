// What a solid contact reports to the components on both sides: the other
// collider and its body, the touching points and how fast the two meet.
#pragma once

#include <array>
#include <span>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point;        // world position of the touching point
    Vec3 normal;       // unit normal pointing from the other collider towards this one
    float separation;  // signed distance of the two surfaces there; negative when they overlap
};

struct Collision {
    // A contact between two shapes never has more than four points.
    static constexpr int kMaxContacts = 4;

    Ref<Collider> collider;      // the other collider
    Ref<Rigidbody> rigidbody;    // the other collider's body; empty for a collider without one
    Ref<Collider> thisCollider;  // the collider of the receiving side
    // Velocity of this side's body minus the other side's, at their centres of mass.
    Vec3 relativeVelocity;
    // Total impulse the contact applied to this side in the last step (N s).
    Vec3 impulse;
    std::array<ContactPoint, kMaxContacts> points{};
    int contactCount = 0;

    std::span<const ContactPoint> contacts() const {
        return {points.data(), static_cast<size_t>(contactCount)};
    }
    // The other side's object and transform; null only when that side is gone.
    GameObject* gameObject() const;
    Transform* transform() const;
};
