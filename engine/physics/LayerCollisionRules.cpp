/*
 * Registers the component with its scene field and, on awake, hands each pair to the global
 * matrix, cutting floats to whole layers (8.9 becomes 8).
 */
#include "engine/physics/LayerCollisionRules.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<LayerCollisionRules>("LayerCollisionRules")
                     .field("ignoredPairs", &LayerCollisionRules::ignoredPairs);
}  // namespace

void LayerCollisionRules::awake() {
    for (const Vec2& pair : ignoredPairs)
        Physics::IgnoreLayerCollision(static_cast<int>(pair.x), static_cast<int>(pair.y));
}
