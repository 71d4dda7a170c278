// The goal of a zone (its object is tagged "Finish") or an obstacle (any other
// object that carries it). The first contact of the player's car ends the run:
// the goal leads to the result tally, an obstacle to the crash hold. Every
// further contact is ignored until the car is reset.
#pragma once

#include "engine/core/Component.h"

class Finish : public Component {
public:
    void onTriggerEnter(Collider& other) override;
};
