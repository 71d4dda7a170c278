// Loading and unloading scene files (assets/scenes/<name>.json).
// A plain load completes in the current frame's scene phase ("by the next
// frame"); an asynchronous load completes a few frames later; an unload
// completes in the next frame and the scene counts as loaded until then.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Event.h"

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.5f; }
    // True when the operation finished without doing its work (missing or broken file).
    bool failed() const { return failed_; }
    void complete(bool ok) {
        done_ = true;
        failed_ = !ok;
    }

private:
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager : public EngineSystem {
public:
    explicit SceneManager(AssetStore& assets) : assets_(assets) {}
    static SceneManager& get();

    // Builds the scene at once (start-up and tests). Null when it could not be loaded.
    Scene* loadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> unloadSceneAsync(const std::string& name);

    // A loaded scene by name, or null.
    Scene* getSceneByName(const std::string& name) const;
    bool isLoaded(const std::string& name) const { return getSceneByName(name) != nullptr; }
    Scene* activeScene() const;
    bool setActiveScene(Scene* s);
    int sceneCount() const;

    // Raised after a loaded scene's objects were created and enabled.
    SceneEvent<Scene*, LoadSceneMode> sceneLoaded;
    SceneEvent<Scene*> sceneUnloaded;

    int asyncLoadFrames = 2;

    void afterLateUpdate() override;

private:
    struct Pending {
        bool unload;
        std::string name;
        LoadSceneMode mode;
        std::uint64_t dueFrame;
        std::shared_ptr<AsyncOperation> op;
    };
    bool completeLoad(const std::string& name, LoadSceneMode mode, Scene** out);
    void completeUnload(const std::string& name);

    AssetStore& assets_;
    std::vector<Pending> pending_;
};
