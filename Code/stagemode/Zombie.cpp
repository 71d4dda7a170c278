/*
 * Alternates one chosen model between standing and walking. update moves the model while isMoving
 * is set, and on arrival clears it and starts Idle; Idle waits, draws a new target and sets it
 * again. idle_ holds the one stand in progress, which is stopped before another starts.
 */
#include "Code/stagemode/Zombie.h"

#include <algorithm>

#include "Code/stagemode/Wandering.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/scene/Registry.h"

namespace {
constexpr const char* kRunParameter = "isRunning";
constexpr int kMostIdleSeconds = 4;
}  // namespace

void Zombie::onEnable() {
    CollectChildren();
    ActivateRandomZombie();
}

// Every direct child joins the list once, however often the zombie is shown, and is hidden.
void Zombie::CollectChildren() {
    // Refs to destroyed models are dropped first, so neither the search below nor the random pick
    // made on enable meets them.
    std::erase_if(zombies, [](const Ref<GameObject>& z) { return !z; });
    for (const auto& child : gameObject().children()) {
        GameObject* model = child.get();
        if (std::find(zombies.begin(), zombies.end(), model) == zombies.end()) zombies.emplace_back(model);
        model->setActive(false);
    }
}

void Zombie::ActivateRandomZombie() {
    if (GameObject* shown = activeZombie.get()) shown->setActive(false);
    if (zombies.empty()) {
        Log::warning("좀비 리스트가 비어 있습니다. 활성화할 좀비가 없습니다.");
        return;
    }
    // The upper bound is exclusive, so the pick is a valid index; the empty list has already
    // returned above.
    const int pick = Random::Range(0, static_cast<int>(zombies.size()));
    activeZombie = zombies[static_cast<size_t>(pick)];
    GameObject* model = activeZombie.get();
    if (!model) {
        Log::warning("Active zombie has been destroyed.");
        return;
    }
    model->setActive(true);
    // Taken from where the model stands now, and every later target is drawn around this point, so
    // the walks do not drift away step by step.
    startPosition = model->transform().position();
    isMoving = false;
    // A second call while standing starts the stand again instead of a second one beside it.
    stopRoutine(idle_);
    idle_ = startRoutine(Idle());
}

void Zombie::update() {
    GameObject* model = activeZombie.get();
    if (!isMoving || !model) return;
    SetRunning(true);
    if (wandering::WalkTowards(model->transform(), targetPosition, moveSpeed, rotationSpeed, Time::deltaTime())) {
        isMoving = false;
        SetRunning(false);
        stopRoutine(idle_);
        idle_ = startRoutine(Idle());
    }
}

Routine Zombie::Idle() {
    // The + 1 makes the exclusive upper bound let 4 through.
    idleTime = static_cast<float>(Random::Range(0, kMostIdleSeconds + 1));
    co_await WaitForSeconds(idleTime);
    // The model may have been destroyed during the wait; isMoving then stays false and no further
    // stand is started.
    if (!activeZombie) {
        Log::warning("Active zombie has been destroyed.");
        co_return;
    }
    // Nothing suspends between here and the end, so update does not see the flag with the old
    // target.
    isMoving = true;
    targetPosition = wandering::DrawTarget(startPosition, moveDistance);
    SetRunning(true);
}

void Zombie::SetRunning(bool running) {
    if (GameObject* model = activeZombie.get())
        if (Animator* animator = model->getComponent<Animator>()) animator->SetBool(kRunParameter, running);
}

namespace {
const auto reg = ComponentType<Zombie>("Zombie")
                     .field("zombies", &Zombie::zombies)
                     .field("moveSpeed", &Zombie::moveSpeed)
                     .field("rotationSpeed", &Zombie::rotationSpeed)
                     .field("moveDistance", &Zombie::moveDistance)
                     .method("ActivateRandomZombie", &Zombie::ActivateRandomZombie);
}  // namespace
