#include "Code/car/Player.h"

#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<Player>("Player");
}  // namespace
