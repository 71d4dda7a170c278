// Steps shared by the course's wanderers (walkers and wandering zombies): where
// to walk next, and one frame of walking towards that point.
#pragma once

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace wandering {

// Closer than this to the target counts as arrived.
inline constexpr float kArrivalDistance = 0.2f;

// A point around the start, up to range away along x and z (dx drawn before dz), at the start's height.
inline Vec3 DrawTarget(Vec3 start, float range) {
    const float dx = Random::Range(-range, range);
    const float dz = Random::Range(-range, range);
    return start + Vec3{dx, 0.0f, dz};
}

// Turns towards the target and moves up to speed * dt closer; true on arrival.
inline bool WalkTowards(Transform& t, Vec3 target, float moveSpeed, float rotationSpeed, float dt) {
    const Vec3 heading = (target - t.position()).normalized();
    if (heading.sqrMagnitude() >= 1e-10f)
        t.setRotation(Quaternion::Slerp(t.rotation(), Quaternion::LookRotation(heading, Vec3::up()),
                                        std::min(dt * rotationSpeed, 1.0f)));
    t.setPosition(Vec3::MoveTowards(t.position(), target, moveSpeed * dt));
    return Vec3::Distance(t.position(), target) < kArrivalDistance;
}

}  // namespace wandering
