/*
 * Turns its object a little each frame by the scene's rates.
 */
#include "Code/stagemode/Roller.h"

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"

void Roller::update() {
    const float dt = Time::deltaTime();
    // Scaling by the frame time keeps the speed independent of the frame rate: b = 90 with dt =
    // 0.02 turns 1.8 degrees.
    const Vec3 degrees{static_cast<float>(a) * dt, static_cast<float>(b) * dt, static_cast<float>(c) * dt};
    transform().Rotate(degrees, isGlobal ? Space::World : Space::Self);
}

namespace {
const auto reg = ComponentType<Roller>("Roller")
                     .field("isGlobal", &Roller::isGlobal)
                     .field("a", &Roller::a)
                     .field("b", &Roller::b)
                     .field("c", &Roller::c);
}  // namespace
