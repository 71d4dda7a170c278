// A traffic car: drives back and forth along its waypoints, shows one random
// model child each time it is enabled, stops for 3 s when the player's car
// (tag "Player") touches its trigger, and freezes while the run is finished.
//
// Scene fields:
//   points          list of object refs, the waypoints (only their positions are used)
//   maxPointIndex   int, how many of the first waypoints are driven (default 3; at least 1, at most the list)
//   speed           float, units per second (default 5)
//   rotationSpeed   float, share of the remaining turn per second (default 5)
// The object also needs a trigger collider (BoxCollider with isTrigger) and its
// alternative car models as children. Scene-callable: ActivateRandomChild()
#pragma once

#include <vector>

#include "engine/core/Component.h"

class AutoMoveCar : public Component {
public:
    std::vector<Ref<GameObject>> points;
    int maxPointIndex = 3;
    float speed = 5.0f;
    float rotationSpeed = 5.0f;

    void start() override;
    void onEnable() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    // Hides every child and shows one drawn at random.
    void ActivateRandomChild();

private:
    Routine ResumeAfterStop();
    int DrivenPointCount() const;
    bool RouteIsSound();

    int currentPointIndex = 0;
    int direction = 1;
    bool isStopped = false;
    bool routeWarned_ = false;
};
