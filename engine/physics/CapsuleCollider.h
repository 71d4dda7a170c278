// A capsule: a cylinder with half-sphere ends along one local axis. height is
// measured end to end (a height below twice the radius gives a sphere).
// direction picks the axis: 0 = X, 1 = Y (upright, the default), 2 = Z.
#pragma once

#include "engine/physics/Collider.h"

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void setRadius(float value);
    void setHeight(float value);
    void setDirection(int value);
    ColliderShape shape() const override;
};
