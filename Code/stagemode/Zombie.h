// A wandering zombie: shows one random model among its children and walks that
// model to random points near where it was shown, standing 0 to 4 whole seconds
// between walks, with the model's animator bool "isRunning" set while it walks.
// It starts by standing. A model the player's car has hidden keeps being walked.
//
// Scene fields:
//   zombies         list of object refs, models to draw from (may be empty; the children are added on enable)
//   moveSpeed       float, units per second
//   rotationSpeed   float, share of the remaining turn per second
//   moveDistance    float, largest offset of a target from the start along x and along z
// Each model child carries an Animator ("isRunning") and a trigger collider,
// and is tagged "zombie". Scene-callable: ActivateRandomZombie()
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Zombie : public Component {
public:
    std::vector<Ref<GameObject>> zombies;
    float moveSpeed = 0.0f;
    float rotationSpeed = 0.0f;
    float moveDistance = 0.0f;

    void onEnable() override;
    void update() override;

    // Hides the model on show and shows one drawn at random, standing first.
    void ActivateRandomZombie();

private:
    Routine Idle();
    void SetRunning(bool running);
    void CollectChildren();

    float idleTime = 0.0f;
    Ref<GameObject> activeZombie;
    Vec3 startPosition{};
    Vec3 targetPosition{};
    bool isMoving = false;
    RoutineHandle idle_;
};
