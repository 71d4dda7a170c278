/*
 * Carries out scene loads and unloads, mostly through a queue that afterLateUpdate works off once
 * the frame stored with a request has come. The public load and unload calls append to pending_;
 * completeLoad and completeUnload then change the World and raise the events. loadSceneNow skips
 * the queue and runs completeLoad directly. Scenes themselves are owned by the current World,
 * which this class looks up afresh on use.
 */
#include "engine/scene/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/scene/SceneBuilder.h"

SceneManager& SceneManager::get() {
    SceneManager* sm = World::current().system<SceneManager>();
    if (!sm) throw std::logic_error("no scene manager in this world");
    return *sm;
}

Scene* SceneManager::loadSceneNow(const std::string& name, LoadSceneMode mode) {
    Scene* out = nullptr;
    completeLoad(name, mode, &out);
    return out;
}

void SceneManager::loadScene(const std::string& name, LoadSceneMode mode) {
    // Due in the current frame, so the next afterLateUpdate pass takes it. The operation goes to
    // no caller; it is there because that pass completes one for every entry.
    pending_.push_back({false, name, mode, World::current().time().frameCount, std::make_shared<AsyncOperation>()});
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // With asyncLoadFrames at 2, a request made in frame 10 is due in frame 12.
    pending_.push_back({false, name, mode, World::current().time().frameCount + static_cast<unsigned>(asyncLoadFrames), op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::unloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    Scene* s = getSceneByName(name);
    if (!s) {
        Log::warning(fmt::format("Scene '{}' is not loaded and cannot be unloaded", name));
        // An unknown name yields an operation that is already done and failed, so a caller polling
        // isDone() does not wait forever.
        op->complete(false);
        return op;
    }
    s->setUnloading(true);
    pending_.push_back({true, name, LoadSceneMode::Additive, World::current().time().frameCount + 1, op});
    return op;
}

Scene* SceneManager::getSceneByName(const std::string& name) const { return World::current().sceneByName(name); }
Scene* SceneManager::activeScene() const { return World::current().activeScene(); }

bool SceneManager::setActiveScene(Scene* s) {
    if (!s || !s->isLoaded()) return false;
    World& world = World::current();
    world.setActiveScene(s);
    // Read back from the world, so true means that the scene really is the active one now.
    return world.activeScene() == s;
}

// Leaves out the DontDestroyOnLoad scene, which a Single load in completeLoad keeps too.
int SceneManager::sceneCount() const {
    int n = 0;
    for (auto& s : World::current().scenes())
        if (s->isLoaded() && s->name() != "DontDestroyOnLoad") ++n;
    return n;
}

void SceneManager::afterLateUpdate() {
    const auto frame = World::current().time().frameCount;
    // Completions may ask for further loads; those due now run in this same pass.
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].dueFrame > frame) {
            ++i;
            continue;
        }
        // Copied and erased before it runs: event listeners may queue more requests, and growing
        // the vector would invalidate a reference into it.
        Pending p = pending_[i];
        pending_.erase(pending_.begin() + static_cast<long>(i));
        if (p.unload) {
            completeUnload(p.name);
            p.op->complete(true);
        } else {
            Scene* s = nullptr;
            p.op->complete(completeLoad(p.name, p.mode, &s));
        }
        i = 0;
    }
}

bool SceneManager::completeLoad(const std::string& name, LoadSceneMode mode, Scene** out) {
    World& world = World::current();
    const std::string file = "scenes/" + name + ".json";
    nlohmann::json doc;
    try {
        // Read and parsed before any scene is destroyed, so a missing or malformed file leaves the
        // loaded scenes as they are.
        doc = nlohmann::json::parse(AssetStore::readFile(assets_.fullPath(file)));
    } catch (const std::exception& e) {
        Log::error(fmt::format("Scene '{}' could not be loaded: {}", name, e.what()));
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> old;
        for (auto& s : world.scenes())
            if (s->name() != "DontDestroyOnLoad") old.push_back(s.get());
        for (Scene* s : old) world.destroyScene(*s);
    }
    Scene& scene = world.createScene(name);
    LoadContext ctx(file, &assets_);
    try {
        SceneBuilder::buildScene(doc, scene, ctx);
    } catch (const std::exception& e) {
        Log::error(fmt::format("Scene '{}' could not be loaded: {}", name, e.what()));
        world.destroyScene(scene);
        return false;
    }
    // Done before activateScene, so code run by the activation already finds this scene active. An
    // additive load takes over only if no scene, or just DontDestroyOnLoad, is active.
    if (mode == LoadSceneMode::Single || !world.activeScene() || world.activeScene()->name() == "DontDestroyOnLoad")
        world.setActiveScene(&scene);
    world.activateScene(scene);
    if (out) *out = &scene;
    sceneLoaded.invoke(&scene, mode);
    return true;
}

void SceneManager::completeUnload(const std::string& name) {
    World& world = World::current();
    Scene* s = world.sceneByName(name);
    // An earlier entry, such as a Single load, may have removed the scene since the request; then
    // no event is raised.
    if (!s) return;
    // Raised before the destruction, so listeners still get a live scene.
    sceneUnloaded.invoke(s);
    world.destroyScene(*s);
}
