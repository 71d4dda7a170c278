// A walker on the course: walks to a random point near where it was enabled,
// stands for 0 to 2 whole seconds, and walks again, with the animator's bool
// "run" set while it walks. It starts walking as soon as it is enabled.
//
// Scene fields:
//   moveSpeed       float, units per second
//   rotationSpeed   float, share of the remaining turn per second
//   moveDistance    float, largest offset of a target from the start along x and along z
// The object carries an Animator (parameter "run").
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class human : public Component {
public:
    float moveSpeed = 0.0f;
    float rotationSpeed = 0.0f;
    float moveDistance = 0.0f;

    void onEnable() override;
    void update() override;

private:
    Routine Idle();
    void SetRunning(bool running);

    float idleTime = 0.0f;
    Vec3 startPosition{};
    Vec3 targetPosition{};
    bool isMoving = true;
};
