#include "Code/stagemode/ResultAction.h"

#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<ResultAction>("ResultAction");
}  // namespace
