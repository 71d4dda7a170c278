#include "Code/game/PlaySceneCode.h"

#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<PlaySceneCode>("PlaySceneCode").field("pausePanel", &PlaySceneCode::pausePanel);
}  // namespace
