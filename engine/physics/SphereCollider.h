// A sphere: centre and radius in the object's local space. A non-uniform scale
// uses its largest axis.
#pragma once

#include "engine/physics/Collider.h"

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    void setRadius(float value);
    ColliderShape shape() const override;
};
