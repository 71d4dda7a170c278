/*
 * Walks its own object between random points, with update and Idle handing over through isMoving.
 * update clears the flag on arrival before it starts Idle, so one arrival starts one stand.
 */
#include "Code/stagemode/human.h"

#include "Code/stagemode/Wandering.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/scene/Registry.h"

namespace {
constexpr const char* kRunParameter = "run";
constexpr int kMostIdleSeconds = 2;
}  // namespace

void human::onEnable() {
    // Read again on each enable, so the walking area is centred on wherever the object stands
    // then.
    startPosition = transform().position();
    targetPosition = wandering::DrawTarget(startPosition, moveDistance);
    isMoving = true;
}

void human::update() {
    if (!isMoving) return;
    SetRunning(true);
    if (wandering::WalkTowards(transform(), targetPosition, moveSpeed, rotationSpeed, Time::deltaTime())) {
        isMoving = false;
        SetRunning(false);
        startRoutine(Idle());
    }
}

Routine human::Idle() {
    // The upper bound is exclusive, so the + 1 yields 0, 1 or 2 seconds.
    idleTime = static_cast<float>(Random::Range(0, kMostIdleSeconds + 1));
    co_await WaitForSeconds(idleTime);
    isMoving = true;
    targetPosition = wandering::DrawTarget(startPosition, moveDistance);
    SetRunning(true);
}

void human::SetRunning(bool running) {
    if (Animator* animator = getComponent<Animator>()) animator->SetBool(kRunParameter, running);
}

namespace {
const auto reg = ComponentType<human>("human")
                     .field("moveSpeed", &human::moveSpeed)
                     .field("rotationSpeed", &human::rotationSpeed)
                     .field("moveDistance", &human::moveDistance);
}  // namespace
