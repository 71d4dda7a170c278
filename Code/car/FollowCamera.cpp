#include "Code/car/FollowCamera.h"

#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<FollowCamera>("FollowCamera");
}  // namespace
