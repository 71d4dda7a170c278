#include "Code/garage/AvatarSceneLoad.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace {
const auto reg =
    ComponentType<AvatarSceneLoad>("AvatarSceneLoad").method("LoadAvatarScene", &AvatarSceneLoad::LoadAvatarScene);
constexpr const char* kAvatarScene = "Avatar";
}  // namespace

void AvatarSceneLoad::LoadAvatarScene() {
    SceneManager* scenes = World::current().system<SceneManager>();
    if (!scenes) return;
    if (scenes->isLoaded(kAvatarScene)) {
        Log::warning("🚨 씬이 이미 로드되었거나 이름이 설정되지 않음.");
        return;
    }
    scenes->loadScene(kAvatarScene, LoadSceneMode::Additive);
}
