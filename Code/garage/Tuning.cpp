#include "Code/garage/Tuning.h"

#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<Tuning>("Tuning");
}  // namespace
