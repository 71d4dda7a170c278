/*
 * Adds one fixed scene on top of the running ones, or takes it away, through the world's
 * SceneManager. A load that meets an unfinished unload starts a routine that waits and then calls
 * the load again; loadPending_ turns further requests away meanwhile.
 */
#include "Code/garage/AvatarSceneLoad.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace {
const auto reg = ComponentType<AvatarSceneLoad>("AvatarSceneLoad")
                     .method("LoadAvatarScene", &AvatarSceneLoad::LoadAvatarScene)
                     .method("UnloadAvatarScene", &AvatarSceneLoad::UnloadAvatarScene);
constexpr const char* kAvatarScene = "Avatar";
}  // namespace

void AvatarSceneLoad::LoadAvatarScene() {
    SceneManager* scenes = World::current().system<SceneManager>();
    if (!scenes) return;
    if (loadPending_) return;  // already coming back once the unload completes
    if (unloading_ && !unloading_->isDone()) {
        // The back control has just started the unload and the lobby is hidden already.
        loadPending_ = true;
        startRoutine(LoadAfterUnload());
        return;
    }
    if (scenes->isLoaded(kAvatarScene)) {
        Log::warning("🚨 씬이 이미 로드되었거나 이름이 설정되지 않음.");
        return;
    }
    scenes->loadScene(kAvatarScene, LoadSceneMode::Additive);
}

void AvatarSceneLoad::UnloadAvatarScene() {
    SceneManager* scenes = World::current().system<SceneManager>();
    if (!scenes || !scenes->isLoaded(kAvatarScene)) {
        Log::warning("🚨 제거할 씬이 없거나 이미 제거됨.");
        return;
    }
    unloading_ = scenes->unloadSceneAsync(kAvatarScene);
}

Routine AvatarSceneLoad::LoadAfterUnload() {
    // The local copy keeps the operation alive for the raw pointer that the wait polls, even if
    // unloading_ is replaced in the meantime.
    const std::shared_ptr<AsyncOperation> op = unloading_;
    const AsyncOperation* unload = op.get();
    co_await WaitUntil([unload] { return unload->isDone(); });
    // Cleared before the call, since LoadAvatarScene returns at once while loadPending_ is set.
    loadPending_ = false;
    LoadAvatarScene();
}
