#include "Code/garage/Skiner.h"

#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<Skiner>("Skiner");
}  // namespace
