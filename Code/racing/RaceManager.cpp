#include "Code/racing/RaceManager.h"

#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<RaceManager>("RaceManager");
}  // namespace
