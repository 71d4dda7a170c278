#include "Code/defence/DefenceSceneLoad.h"

#include "Code/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace {
const auto reg = ComponentType<DefenceSceneLoad>("DefenceSceneLoad")
                     .method("LoadDefenceScene", &DefenceSceneLoad::LoadDefenceScene)
                     .method("UnloadDefenceScene", &DefenceSceneLoad::UnloadDefenceScene);
}  // namespace

void DefenceSceneLoad::onEnable() {
    SceneManager* scenes = World::current().system<SceneManager>();
    if (!scenes) return;
    Ref<DefenceSceneLoad> self = this;
    loadedListener_ = scenes->sceneLoaded.addListener([self](Scene* scene, LoadSceneMode) {
        DefenceSceneLoad* me = self.get();
        if (!me || !scene || scene->name() != me->sceneToLoad) return;
        Log::info("✅ 씬 로드 완료: " + scene->name());
        if (GameManager* gm = GameManager::Instance.get()) gm->isLoaded = true;
    });
}

void DefenceSceneLoad::onDisable() {
    if (SceneManager* scenes = World::current().system<SceneManager>())
        scenes->sceneLoaded.removeListener(loadedListener_);
    loadedListener_ = 0;
}

void DefenceSceneLoad::LoadDefenceScene() {
    sceneToLoad = "Defence";
    SceneManager* scenes = World::current().system<SceneManager>();
    if (!scenes) return;
    if (scenes->isLoaded(sceneToLoad)) {
        Log::warning("🚨 씬이 이미 로드되었거나 이름이 설정되지 않음.");
        return;
    }
    scenes->loadScene(sceneToLoad, LoadSceneMode::Additive);
    loadedSceneName = sceneToLoad;
}

void DefenceSceneLoad::UnloadDefenceScene() {
    SceneManager* scenes = World::current().system<SceneManager>();
    if (scenes && !loadedSceneName.empty() && scenes->isLoaded(loadedSceneName)) {
        scenes->unloadSceneAsync(loadedSceneName);
        loadedSceneName.clear();
    } else {
        Log::warning("🚨 제거할 씬이 없거나 이미 제거됨.");
    }
    for (GameObject* zombie : World::current().findGameObjectsWithTag("defenceZombie")) destroy(zombie);
    if (GameManager* gm = GameManager::Instance.get()) gm->isDefencePlaying = false;
}
