/*
 * Connects colliders to the physics system: enabling and disabling report to it, and setters store
 * a value and then ask for the shape to be read again through shapeChanged. Each concrete collider
 * describes itself in a ColliderShape built from its current fields. When no physics system is
 * found, these notifications do nothing and the values are simply kept.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Registry.h"

void Collider::onEnable() {
    if (PhysicsSystem* ps = PhysicsSystem::find()) ps->colliderEnabled(*this);
}

void Collider::onDisable() {
    if (PhysicsSystem* ps = PhysicsSystem::find()) ps->colliderDisabled(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* g = &gameObject(); g; g = g->parent()) {
        for (auto& cp : g->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(cp.get());
            if (!rb) continue;
            const auto& st = rb->engineState();
            // The enabled flag alone is not enough: a body whose enable call has not happened yet,
            // or that is destroyed, is passed over and the search goes on, up through the parents.
            if (rb->enabled() && st.enableCalled && !st.destroyed) return rb;
        }
    }
    return nullptr;
}

void Collider::setIsTrigger(bool value) {
    // Setting the same value again does not disturb the simulation.
    if (isTrigger == value) return;
    isTrigger = value;
    shapeChanged();
}

void Collider::setCenter(Vec3 value) {
    center = value;
    shapeChanged();
}

void Collider::shapeChanged() {
    // The slot is -1 until one is assigned, so a setter called before then only stores its value.
    if (slot_ < 0) return;
    if (PhysicsSystem* ps = PhysicsSystem::find()) ps->colliderShapeChanged(*this);
}

void BoxCollider::setSize(Vec3 value) {
    size = value;
    shapeChanged();
}

// Only the fields that this kind uses are filled; the others keep their defaults. The same holds
// for the sphere.
ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void SphereCollider::setRadius(float value) {
    radius = value;
    shapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void CapsuleCollider::setRadius(float value) {
    radius = value;
    shapeChanged();
}

void CapsuleCollider::setHeight(float value) {
    height = value;
    shapeChanged();
}

void CapsuleCollider::setDirection(int value) {
    direction = value;
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

namespace {
// These constants exist for what their initializers do during static initialization. The fields
// are bound to the members, not to the setters, so writing through such a pointer does not call
// shapeChanged().
const auto regCollider = ComponentType<Collider>("Collider")
                             .field("isTrigger", &Collider::isTrigger)
                             .field("center", &Collider::center)
                             .field("friction", &Collider::friction)
                             .field("bounciness", &Collider::bounciness);
const auto regBox = ComponentType<BoxCollider>("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
const auto regSphere =
    ComponentType<SphereCollider>("SphereCollider").base<Collider>().field("radius", &SphereCollider::radius);
const auto regCapsule = ComponentType<CapsuleCollider>("CapsuleCollider")
                            .base<Collider>()
                            .field("radius", &CapsuleCollider::radius)
                            .field("height", &CapsuleCollider::height)
                            .field("direction", &CapsuleCollider::direction);
}  // namespace
