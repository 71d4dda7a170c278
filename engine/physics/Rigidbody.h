// A body simulated by the physics system: it carries the solid colliders on its
// object and below it (down to the next body).
//
// Pose. Between physics steps the object's transform holds the pose of the last
// step; a renderer that wants smooth motion draws interpolating bodies at
// interpolatedPosition()/interpolatedRotation(), which blend the last two steps
// by the part of a step that has elapsed since the last one.
//
// Moving a body:
// - movePosition/moveRotation on a dynamic body: the body reaches that pose in
//   the next step unless contacts push it away; gravity and contacts act on it
//   as usual, and what they add carries over (it can fall, be thrown up a ramp,
//   tip over). The move itself is not momentum: a body that is no longer moved
//   keeps only what gravity and contacts gave it. Contacts do not rub against a
//   requested move (ground friction pulls along with it, like driven wheels).
// - movePosition/moveRotation on a kinematic body: it is carried there in the
//   next step and pushes dynamic bodies out of its way.
// - setPosition/setRotation, or setting the object's transform directly: a
//   teleport. The body jumps there at once, without sweeping and without
//   blending from the old pose; its velocity is kept. A move of the same kind
//   (position, rotation) asked for earlier in the step is dropped.
//
// Fields are scene data and may be changed at run time; the next physics step
// applies them. Velocities are in units per second and radians per second.
//
// Without a PhysicsSystem in the world a body is plain data: moves go straight
// to the transform and velocities are only stored.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldIO.h"

enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

// Bit flags, in world axes.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody : public Component {
public:
    // Scene data.
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    void onEnable() override;
    void onDisable() override;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    // Pose of the object's origin as the simulation has it.
    Vec3 position() const;
    Quaternion rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quaternion q);

    void movePosition(Vec3 p);
    void moveRotation(Quaternion q);

    // Pose to draw this frame (the simulated pose when interpolation is None).
    Vec3 interpolatedPosition() const;
    Quaternion interpolatedRotation() const;

    // --- engine internals ---
    int physicsSlot() const { return slot_; }
    void setPhysicsSlot(int slot) { slot_ = slot; }
    Vec3 storedVelocity() const { return storedVelocity_; }
    Vec3 storedAngularVelocity() const { return storedAngularVelocity_; }

private:
    int slot_ = -1;
    // Kept only while no physics system simulates the body.
    Vec3 storedVelocity_{};
    Vec3 storedAngularVelocity_{};
};

// Scene files may write the interpolation by name ("None", "Interpolate") or number,
// and the constraints as a number (the bit set) or a list of flag names.
template <> struct FieldIO<RigidbodyInterpolation> {
    static void read(const json& v, RigidbodyInterpolation& out, LoadContext& ctx);
    static json write(const RigidbodyInterpolation& v);
};
template <> struct FieldIO<RigidbodyConstraints> {
    static void read(const json& v, RigidbodyConstraints& out, LoadContext& ctx);
    static json write(const RigidbodyConstraints& v);
};
