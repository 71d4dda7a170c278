// A loaded scene: a name and its root objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObject;
class SceneWatch;
class World;

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    // Loaded until its unload has completed.
    bool isLoaded() const { return loaded_; }
    bool unloading() const { return unloading_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* findRoot(std::string_view name) const;
    // The world that holds the scene.
    World* world() const { return world_; }

    // --- engine internals ---
    void setLoaded(bool v) { loaded_ = v; }
    void setUnloading(bool v) { unloading_ = v; }
    void setWorld(World* w) { world_ = w; }
    // The one watch that keeps lists of this scene's components (see SceneWatch.h); null when none.
    SceneWatch* watch() const { return watch_; }
    void setWatch(SceneWatch* w) { watch_ = w; }
    GameObject& addRoot(std::unique_ptr<GameObject> obj, int index = -1);
    std::unique_ptr<GameObject> detachRoot(GameObject& obj);

private:
    std::string name_;
    int handle_;
    World* world_ = nullptr;
    SceneWatch* watch_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};
