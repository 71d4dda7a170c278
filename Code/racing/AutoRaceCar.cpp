/*
 * Moves an AI car from waypoint to waypoint, a little each frame, and reports its win. RaceManager
 * holds the controls: ResetCarPosition puts the car back and leaves it stopped, OnStart clears
 * isStopped, and a trigger on the shown model passes through OnChildTriggerEnter to
 * OnRaceFinished. The static raceFinished is shared by all AI cars, so one win halts every one of
 * them, and resetting any one car clears it for all.
 */
#include "Code/racing/AutoRaceCar.h"

#include <algorithm>

#include <fmt/format.h>

#include "Code/game/GameManager.h"
#include "Code/racing/RaceManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<AutoRaceCar>("AutoRaceCar")
                     .field("points", &AutoRaceCar::points)
                     .field("maxPointIndex", &AutoRaceCar::maxPointIndex)
                     .field("minSpeed", &AutoRaceCar::minSpeed)
                     .field("maxSpeed", &AutoRaceCar::maxSpeed)
                     .field("rotationSpeed", &AutoRaceCar::rotationSpeed)
                     .field("targetObject", &AutoRaceCar::targetObject)
                     .method("ActivateRandomChild", &AutoRaceCar::ActivateRandomChild)
                     .method("StopCar", &AutoRaceCar::StopCar)
                     .method("ResetCarPosition", &AutoRaceCar::ResetCarPosition);

constexpr float kArrivalDistance = 0.1f;
// Compared with a squared length, so it stands for a distance of 0.00001. Below it there is no
// usable direction to look along.
constexpr float kMinTurnSqr = 1e-10f;
}  // namespace

Transform* AutoRaceCar::Point(int index) const {
    if (index < 0 || index >= static_cast<int>(points.size())) return nullptr;
    return points[static_cast<size_t>(index)].get();
}

void AutoRaceCar::onEnable() {
    isStopped = true;
    if (Transform* first = Point(0)) transform().setPosition(first->position());
    ResetSpeed();
    ActivateRandomChild();
}

// The bonus starts at step 2 and grows with it: step 1 adds nothing, step 2 adds 4 and step 3 adds
// 6 to the drawn speed.
void AutoRaceCar::ResetSpeed() {
    speed = Random::Range(minSpeed, maxSpeed);
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->racingStep >= 2) speed += 2.0f * static_cast<float>(gm->racingStep);
}

void AutoRaceCar::ActivateRandomChild() {
    const auto& children = gameObject().children();
    if (children.empty()) return;
    for (const auto& child : children) child->setActive(false);
    // The drawn number is used as an index, so this relies on the integer range leaving out its
    // upper bound.
    children[static_cast<size_t>(Random::Range(0, static_cast<int>(children.size())))]->setActive(true);
}

void AutoRaceCar::update() {
    if (isStopped || raceFinished || points.size() < 2) return;
    // A route shorter than maxPointIndex ends at its last waypoint.
    const int lastIndex = std::min(maxPointIndex, static_cast<int>(points.size())) - 1;
    Transform* target = Point(currentPointIndex);
    if (!target) {
        Log::warning(fmt::format("AutoRaceCar on '{}': waypoint {} is missing; the car stops there",
                                 gameObject().path(), currentPointIndex));
        // Stopping here also keeps the warning from being logged again on every frame.
        isStopped = true;
        return;
    }
    Transform& t = transform();
    const Vec3 goal = target->position();
    t.setPosition(Vec3::MoveTowards(t.position(), goal, speed * Time::deltaTime()));

    // Measured after the move, so a car that has just landed on the waypoint gets a zero vector
    // and keeps its rotation.
    const Vec3 toTarget = goal - t.position();
    if (toTarget.sqrMagnitude() >= kMinTurnSqr) {
        // At rotationSpeed 5 a frame of 0.02 s turns the car a tenth of the remaining way. The cap
        // keeps a long frame from asking for more than the whole turn.
        const float share = std::min(rotationSpeed * Time::deltaTime(), 1.0f);
        t.setRotation(Quaternion::Slerp(t.rotation(), Quaternion::LookRotation(toTarget, Vec3::up()), share));
    }

    if (Vec3::Distance(t.position(), goal) < kArrivalDistance) {
        if (currentPointIndex < lastIndex) currentPointIndex += direction;
        else isStopped = true;
        ResetSpeed();
    }
}

void AutoRaceCar::StopCar() { isStopped = true; }

void AutoRaceCar::ResetCarPosition() {
    isStopped = true;
    raceFinished = false;
    currentPointIndex = 0;
    // The finish flag of the GameManager is cleared along with the cars' own state, so a new race
    // does not begin as finished.
    if (GameManager* gm = GameManager::Instance.get()) gm->isFinish = false;
    // A car without waypoints stays where it stands.
    if (Transform* first = Point(0)) {
        Transform& t = transform();
        t.setPosition(first->position());
        if (Transform* second = Point(1)) {
            const Vec3 ahead = second->position() - t.position();
            if (ahead.sqrMagnitude() >= kMinTurnSqr) t.setRotation(Quaternion::LookRotation(ahead, Vec3::up()));
        }
    }
    ResetSpeed();
}

void AutoRaceCar::OnChildTriggerEnter(Collider&) {
    raceFinished = true;
    if (RaceManager* rm = RaceManager::LiveInstance("the lost race", true)) rm->OnRaceFinished(this);
    if (GameManager* gm = GameManager::Instance.get()) gm->isLive = false;
}
