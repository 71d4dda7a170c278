/*
 * Launches one routine at start that waits out kLifetime, then destroys the whole object, not just
 * this component.
 */
#include "Code/car/blood.h"

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<blood>("blood");

constexpr float kLifetime = 5.0f;
}  // namespace

void blood::start() { startRoutine(RemoveLater()); }

Routine blood::RemoveLater() {
    co_await WaitForSeconds(kLifetime);
    destroy(&gameObject());
}
