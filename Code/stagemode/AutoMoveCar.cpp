/*
 * Moves a car back and forth along the first waypoints of its list. start puts it on the first
 * one; update then moves it towards the current target, turns it and picks the next target on
 * arrival. A touch by the player sets isStopped, which makes update return early until
 * ResumeAfterStop clears it. currentPointIndex and direction are kept during a stop, so the car
 * carries on to the same target.
 */
#include "Code/stagemode/AutoMoveCar.h"

#include <algorithm>

#include <fmt/format.h>

#include "Code/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"

namespace {
constexpr float kArrivalDistance = 0.1f;
constexpr float kStopSeconds = 3.0f;

bool RunFinished() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->isFinish;
}

// The player's car: its collider's object, or the body that collider moves with, is tagged "Player".
bool IsPlayer(const Collider& other) {
    if (other.CompareTag("Player")) return true;
    Rigidbody* body = other.attachedRigidbody();
    return body && body->CompareTag("Player");
}
}  // namespace

void AutoMoveCar::start() {
    if (points.empty()) return;
    // With the first waypoint missing, RouteIsSound is called for its warning alone.
    if (GameObject* first = points[0].get()) transform().setPosition(first->transform().position());
    else RouteIsSound();
}

void AutoMoveCar::onEnable() {
    // A stop still pending when the object was disabled must not hold the car once it is enabled
    // again.
    isStopped = false;
    ActivateRandomChild();
}

void AutoMoveCar::ActivateRandomChild() {
    const auto& children = gameObject().children();
    if (children.empty()) return;
    for (const auto& child : children) child->setActive(false);
    const int pick = Random::Range(0, static_cast<int>(children.size()));
    children[static_cast<size_t>(pick)]->setActive(true);
}

int AutoMoveCar::DrivenPointCount() const {
    // With 5 points, a maxPointIndex of 3 gives 3, 8 gives 5 and 0 gives 1.
    return Mathf::Clamp(maxPointIndex, 1, static_cast<int>(points.size()));
}

// Every driven waypoint must exist; a car with a broken route stays where it is.
bool AutoMoveCar::RouteIsSound() {
    // For an empty list the clamp's bounds cross; the min then keeps the loop from running at all.
    const int n = std::min(DrivenPointCount(), static_cast<int>(points.size()));
    for (int i = 0; i < n; ++i) {
        if (points[static_cast<size_t>(i)]) continue;
        if (!routeWarned_)
            Log::warning(fmt::format("AutoMoveCar on '{}': waypoint {} is missing; the car stays where it is",
                                     gameObject().path(), i));
        routeWarned_ = true;
        return false;
    }
    return true;
}

void AutoMoveCar::update() {
    if (isStopped || points.size() < 2 || RunFinished()) return;
    if (!RouteIsSound()) return;
    const int n = DrivenPointCount();
    currentPointIndex = Mathf::Clamp(currentPointIndex, 0, n - 1);

    const Vec3 target = points[static_cast<size_t>(currentPointIndex)]->transform().position();
    Transform& t = transform();
    t.setPosition(Vec3::MoveTowards(t.position(), target, speed * Time::deltaTime()));

    const Vec3 toTarget = target - t.position();
    // On the frame the car lands on its target there is no direction left to look in, so the old
    // heading stays.
    if (toTarget.sqrMagnitude() >= 1e-10f) {
        // At 5 per second and a 0.02 s frame the car makes a tenth of the remaining turn; the cap
        // covers long frames.
        const float share = std::min(rotationSpeed * Time::deltaTime(), 1.0f);
        t.setRotation(Quaternion::Slerp(t.rotation(), Quaternion::LookRotation(toTarget, Vec3::up()), share));
    }

    if (Vec3::Distance(t.position(), target) < kArrivalDistance) {
        currentPointIndex += direction;
        // With 3 driven points the targets run 0, 1, 2, 2, 1, 0, 1: the far end is targeted twice,
        // while direction flips back as soon as 0 becomes the target.
        if (currentPointIndex >= n) {
            currentPointIndex = n - 1;
            direction = -1;
        } else if (currentPointIndex <= 0) {
            currentPointIndex = 0;
            direction = 1;
        }
    }
}

void AutoMoveCar::onTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    isStopped = true;
    startRoutine(ResumeAfterStop());
}

Routine AutoMoveCar::ResumeAfterStop() {
    co_await WaitForSeconds(kStopSeconds);
    isStopped = false;
}

namespace {
const auto reg = ComponentType<AutoMoveCar>("AutoMoveCar")
                     .field("points", &AutoMoveCar::points)
                     .field("maxPointIndex", &AutoMoveCar::maxPointIndex)
                     .field("speed", &AutoMoveCar::speed)
                     .field("rotationSpeed", &AutoMoveCar::rotationSpeed)
                     .method("ActivateRandomChild", &AutoMoveCar::ActivateRandomChild);
}  // namespace
