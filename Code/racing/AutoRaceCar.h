// An AI opponent of the racing mode: drives its waypoints once, from the first
// towards the last, at a speed drawn at random for every leg (raised from the
// racing step 2 on). It stands still until the race countdown lets it go,
// while it is stopped, and while any AI car has won (raceFinished). Its model
// children each carry a TriggerHandler; the one shown ends the race at the goal.
//
// Scene fields:
//   points          list of Transform refs, the waypoints (outside the car)
//   maxPointIndex   int, how many waypoints the route uses (it ends at the last one there is)
//   minSpeed, maxSpeed  float, the range of a leg's speed, units per second
//   rotationSpeed   float, share of the turn towards the heading per second
//   targetObject    Transform ref, not read
// Scene-callable: ActivateRandomChild(), StopCar(), ResetCarPosition()
#pragma once

#include <vector>

#include "engine/core/Component.h"

class AutoRaceCar : public Component {
public:
    std::vector<Ref<Transform>> points;
    int maxPointIndex = 0;
    float minSpeed = 0;
    float maxSpeed = 0;
    float rotationSpeed = 0;
    Ref<Transform> targetObject;
    // An AI car has reached the goal: every AI car stands still.
    static inline bool raceFinished = false;
    bool isStopped = false;

    void onEnable() override;
    void update() override;

    void StopCar();
    // Back to the first waypoint, facing the second, stopped.
    void ResetCarPosition();
    // Hides every child and shows one drawn at random.
    void ActivateRandomChild();
    // The shown model's trigger touched the goal first.
    void OnChildTriggerEnter(Collider& other);

    float Speed() const { return speed; }

private:
    void ResetSpeed();
    // The waypoint position at index, or null when that entry is empty.
    Transform* Point(int index) const;

    int currentPointIndex = 0;
    int direction = 1;
    float speed = 0;
};
