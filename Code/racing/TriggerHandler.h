// Sits on each model child of an AI race car, with that model's trigger
// collider: the first touch of the goal (tag "Finish") in a run hands the
// race to the car's AutoRaceCar (the race is lost for the player).
#pragma once

#include "engine/core/Component.h"

class TriggerHandler : public Component {
public:
    void onTriggerEnter(Collider& other) override;
};
