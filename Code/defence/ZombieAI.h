// A defence zombie: an instance of the spawner's zombie template. At its start
// it shows one of its model children at random and registers that model with
// the zombie registry; it walks straight to the goal the spawner gave it while
// the defence action runs, and when it comes within 0.5 of the goal it takes a
// life and removes itself. It leaves the registry whenever it is disabled.
//
// The walk is one routine per zombie that wakes once a frame; it allocates
// nothing per frame and stops turning once it faces its goal.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ZombieAI : public Component {
private:
    float moveSpeed = 1.8f;
    Vec3 targetPosition{};
    Ref<GameObject> activeZombie;

public:
    bool isDestroyed = false;

    void start() override;
    void onDisable() override;
    void onDestroy() override;

    // Stores the goal and starts the walk (its first step runs at once).
    void SetTarget(Vec3 targetPoint);
    // The arrival's self-removal: leaves the registry, recounts unless the
    // defence has just failed, and destroys the zombie.
    void DestroyZombie();

    const Vec3& target() const { return targetPosition; }
    GameObject* shownModel() const { return activeZombie.get(); }

private:
    void ActivateRandomChild();
    void dieCheck();
    Routine MoveToTarget();
    void RotateTowardsTarget(float dt);

    RoutineHandle walk_;
    bool facingTarget_ = false;
};
