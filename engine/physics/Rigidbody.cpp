/*
 * Forwards calls on a body to the physics system while it simulates that body, and otherwise works
 * on the stored velocities and the object's transform. The choice is made afresh on each call
 * through simulating(), so a body can gain or lose its simulation between two calls. The rest
 * turns interpolation and constraints into JSON and back, and registers the component's fields
 * under their scene names.
 */
#include "engine/physics/Rigidbody.h"

#include <array>
#include <string_view>

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Registry.h"

namespace {

// The physics system simulating this body, or null (then the body is plain data).
PhysicsSystem* simulating(const Rigidbody& rb) {
    // Null covers two cases, no physics system at all and a system that does not simulate this
    // body, so callers need a single test.
    PhysicsSystem* ps = PhysicsSystem::find();
    return ps && ps->bodySimulated(rb) ? ps : nullptr;
}

// The combined names sit beside the single axes, so a list may mix both; flags are OR-ed together
// and an overlap does no harm.
constexpr std::array<std::pair<std::string_view, RigidbodyConstraints>, 9> kConstraintNames{{
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
}};

}  // namespace

void Rigidbody::onEnable() {
    // With no physics system this does nothing, and the accessors below fall back to plain data.
    if (PhysicsSystem* ps = PhysicsSystem::find()) ps->bodyEnabled(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsSystem* ps = PhysicsSystem::find()) ps->bodyDisabled(*this);
}

Vec3 Rigidbody::velocity() const {
    if (PhysicsSystem* ps = simulating(*this)) return ps->bodyVelocity(*this);
    return storedVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (PhysicsSystem* ps = simulating(*this)) ps->setBodyVelocity(*this, v);
    // Written in both cases, so the last velocity set is still there to read once the body is no
    // longer simulated. Velocity gained from the simulation itself is not copied here.
    storedVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    if (PhysicsSystem* ps = simulating(*this)) return ps->bodyAngularVelocity(*this);
    return storedAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (PhysicsSystem* ps = simulating(*this)) ps->setBodyAngularVelocity(*this, w);
    storedAngularVelocity_ = w;
}

Vec3 Rigidbody::position() const {
    if (PhysicsSystem* ps = simulating(*this)) return ps->bodyPosition(*this);
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (PhysicsSystem* ps = simulating(*this)) return ps->bodyRotation(*this);
    return transform().rotation();
}

void Rigidbody::setPosition(Vec3 p) {
    // The null pointer marks the half of the pose that is not being set; setRotation passes the
    // pointers the other way round.
    if (PhysicsSystem* ps = simulating(*this)) ps->teleportBody(*this, &p, nullptr);
    else transform().setPosition(p);
}

void Rigidbody::setRotation(Quaternion q) {
    if (PhysicsSystem* ps = simulating(*this)) ps->teleportBody(*this, nullptr, &q);
    else transform().setRotation(q);
}

void Rigidbody::movePosition(Vec3 p) {
    // Differs from setPosition only while the body is simulated: moveBody is asked instead of
    // teleportBody. Without simulation both write the transform at once.
    if (PhysicsSystem* ps = simulating(*this)) ps->moveBody(*this, &p, nullptr);
    else transform().setPosition(p);
}

void Rigidbody::moveRotation(Quaternion q) {
    if (PhysicsSystem* ps = simulating(*this)) ps->moveBody(*this, nullptr, &q);
    else transform().setRotation(q);
}

Vec3 Rigidbody::interpolatedPosition() const {
    // Without simulation there are no steps to blend, so the transform's own pose is returned.
    if (PhysicsSystem* ps = simulating(*this)) return ps->bodyInterpolatedPosition(*this);
    return transform().position();
}

Quaternion Rigidbody::interpolatedRotation() const {
    if (PhysicsSystem* ps = simulating(*this)) return ps->bodyInterpolatedRotation(*this);
    return transform().rotation();
}

void FieldIO<RigidbodyInterpolation>::read(const json& v, RigidbodyInterpolation& out, LoadContext& ctx) {
    if (v.is_number_integer() && (v.get<int>() == 0 || v.get<int>() == 1)) {
        out = static_cast<RigidbodyInterpolation>(v.get<int>());
    } else if (v.is_string() && v.get<std::string>() == "None") {
        out = RigidbodyInterpolation::None;
    } else if (v.is_string() && v.get<std::string>() == "Interpolate") {
        out = RigidbodyInterpolation::Interpolate;
    } else {
        ctx.fail("expected \"None\" or \"Interpolate\" (or 0 or 1) for the interpolation, found " + v.dump());
    }
}

json FieldIO<RigidbodyInterpolation>::write(const RigidbodyInterpolation& v) {
    // Saved by name, which read() accepts as well as the numbers 0 and 1.
    return v == RigidbodyInterpolation::Interpolate ? "Interpolate" : "None";
}

void FieldIO<RigidbodyConstraints>::read(const json& v, RigidbodyConstraints& out, LoadContext& ctx) {
    constexpr int kAll = static_cast<int>(RigidbodyConstraints::FreezeAll);
    if (v.is_number_integer()) {
        int bits = v.get<int>();
        // FreezeAll is 126 (2+4+8+16+32+64). Bit 0 belongs to no flag, so 1 is refused just like
        // 128, while 0 means no constraint.
        if ((bits & ~kAll) != 0) ctx.fail("constraint bits must be within " + std::to_string(kAll) + ", found " + v.dump());
        out = static_cast<RigidbodyConstraints>(bits);
        return;
    }
    if (!v.is_array()) ctx.fail("expected a list of constraint names or a number, found " + v.dump());
    // Names add up: ["FreezePositionY", "FreezeRotation"] gives 4 | 112 = 116. An empty list gives
    // 0, which is None.
    int bits = 0;
    for (const auto& e : v) {
        bool found = false;
        if (e.is_string())
            for (const auto& [name, flag] : kConstraintNames)
                if (e.get<std::string>() == name) {
                    bits |= static_cast<int>(flag);
                    found = true;
                }
        if (!found) ctx.fail("unknown constraint " + e.dump() + " (FreezePositionX..Z, FreezeRotationX..Z)");
    }
    out = static_cast<RigidbodyConstraints>(bits);
}

// Written as the bit set, so any combination fits in one number that the integer branch of read()
// takes back.
json FieldIO<RigidbodyConstraints>::write(const RigidbodyConstraints& v) { return static_cast<int>(v); }

namespace {
// Registration happens while this static object is initialised. The strings are the names used in
// scene data, so renaming one breaks scenes that already use it.
const auto regRigidbody = ComponentType<Rigidbody>("Rigidbody")
                              .field("mass", &Rigidbody::mass)
                              .field("drag", &Rigidbody::drag)
                              .field("angularDrag", &Rigidbody::angularDrag)
                              .field("useGravity", &Rigidbody::useGravity)
                              .field("isKinematic", &Rigidbody::isKinematic)
                              .field("interpolation", &Rigidbody::interpolation)
                              .field("constraints", &Rigidbody::constraints);
}  // namespace
