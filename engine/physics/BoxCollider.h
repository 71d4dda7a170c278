// A box: centre and size in the object's local space.
#pragma once

#include "engine/physics/Collider.h"

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

    void setSize(Vec3 value);
    ColliderShape shape() const override;
};
