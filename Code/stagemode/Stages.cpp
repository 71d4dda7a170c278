#include "Code/stagemode/Stages.h"

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace {
const auto reg = ComponentType<Stages>("Stages").method("UnloadCurrentStage", &Stages::UnloadCurrentStage);
}  // namespace

void Stages::UnloadCurrentStage() {
    if (currentSceneName.empty()) return;
    SceneManager* scenes = World::current().system<SceneManager>();
    if (!scenes) return;
    if (scenes->isLoaded(currentSceneName)) scenes->unloadSceneAsync(currentSceneName);
}
