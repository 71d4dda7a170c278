// Spins its object at a constant rate, in degrees per second about x, y and z.
//
// Scene fields:
//   isGlobal   bool: true turns about the world's axes, false about the object's own (default false)
//   a, b, c    int degrees per second about x, y, z (default 0)
#pragma once

#include "engine/core/Component.h"

class Roller : public Component {
public:
    bool isGlobal = false;
    int a = 0;
    int b = 0;
    int c = 0;

    void update() override;
};
