// Scene data for the layer collision matrix: when its object is created, each
// listed pair of layers stops colliding (Physics::IgnoreLayerCollision). The
// matrix is global and stays so after the scene goes.
//
// Scene field "ignoredPairs": [[a, b], ...] with layer numbers 0..31 (a may equal b).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class LayerCollisionRules : public Component {
public:
    std::vector<Vec2> ignoredPairs;

    void awake() override;
};
