/*
 * Walks a zombie to its goal and keeps its shown model in the registry for as long as it counts as
 * alive. SetTarget starts the walk routine, which moves and turns the body each frame and, on
 * arrival, takes a life and calls DestroyZombie. Every way out passes through dieCheck, which
 * empties activeZombie so that repeated calls do nothing.
 */
#include "Code/defence/ZombieAI.h"

#include "Code/defence/DefenceSceneLoad.h"
#include "Code/defence/ZombieManager.h"
#include "Code/game/GameManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<ZombieAI>("ZombieAI").field("isDestroyed", &ZombieAI::isDestroyed);

constexpr float kArrivalDistance = 0.5f;
constexpr float kTurnRate = 5.0f;
constexpr float kSmallestDirection = 0.00001f;
// Rotations this close are one: a zombie walking straight keeps its heading.
constexpr float kFacingDot = 0.9999999f;

DefenceSceneLoad* Defence() {
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->defenceSceneLoad.get() : nullptr;
}
}  // namespace

void ZombieAI::start() { ActivateRandomChild(); }

void ZombieAI::ActivateRandomChild() {
    const auto& children = gameObject().children();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    for (const auto& child : children) child->setActive(false);
    GameObject* chosen = children[static_cast<size_t>(Random::Range(0, n))].get();
    activeZombie = chosen;
    chosen->setActive(true);
    // The registry holds the child model, not the zombie's own object, so dieCheck has to
    // unregister this same pointer.
    if (ZombieManager* registry = ZombieManager::Instance.get()) registry->RegisterZombie(chosen);
    if (Animator* animator = chosen->getComponent<Animator>()) animator->SetBool("isRunning", true);
}

void ZombieAI::SetTarget(Vec3 targetPoint) {
    targetPosition = targetPoint;
    facingTarget_ = false;
    // A new goal replaces the walk: one zombie never walks twice as fast.
    stopRoutine(walk_);
    walk_ = startRoutine(MoveToTarget());
}

Routine ZombieAI::MoveToTarget() {
    Transform& body = transform();
    while (true) {
        const GameManager* gm = GameManager::Instance.get();
        // The zombie stands still while play is off, but the distance test below still runs.
        if (gm && gm->isDefencePlaying) {
            const float dt = Time::deltaTime();
            body.setPosition(Vec3::MoveTowards(body.position(), targetPosition, moveSpeed * dt));
            RotateTowardsTarget(dt);
        }
        if (Vec3::Distance(body.position(), targetPosition) < kArrivalDistance) {
            // One arrival takes one life: the zombie is gone from here on.
            if (isDestroyed) co_return;
            // The life goes first: DestroyZombie reads defenceFaild afterwards to decide whether
            // to recount.
            if (DefenceSceneLoad* defence = Defence()) defence->lifeCheck();
            DestroyZombie();
            co_return;
        }
        co_await NextFrame{};
    }
}

void ZombieAI::RotateTowardsTarget(float dt) {
    if (facingTarget_) return;
    Vec3 d = targetPosition - transform().position();
    if (d.magnitude() <= kSmallestDirection) return;
    d = d.normalized();
    const Quaternion look = Quaternion::LookRotation(d);
    const Quaternion now = transform().rotation();
    // At 0.02 seconds a frame this covers a tenth of the remaining turn; the cap stops a frame
    // over 0.2 seconds from turning past the goal.
    const Quaternion turned = Quaternion::Slerp(now, look, std::min(dt * kTurnRate, 1.0f));
    transform().setRotation(turned);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    facingTarget_ = std::abs(Quaternion::Dot(turned, look)) >= kFacingDot;
}

void ZombieAI::DestroyZombie() {
    if (isDestroyed) return;
    isDestroyed = true;
    // Unregistering comes before the recount, or this zombie would still be counted: its object
    // lasts until the end of the frame.
    dieCheck();
    DefenceSceneLoad* defence = Defence();
    if (defence && !defence->defenceFaild) defence->defenceCurrentZombie();
    destroy(&gameObject());
}

void ZombieAI::dieCheck() {
    GameObject* model = activeZombie.get();
    if (!model) return;
    if (ZombieManager* registry = ZombieManager::Instance.get()) registry->UnregisterZombie(model);
    activeZombie.reset();
}

void ZombieAI::onDisable() { dieCheck(); }

void ZombieAI::onDestroy() { dieCheck(); }
