#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneWatch.h"
#include "engine/core/World.h"

Scene::~Scene() {
    if (watch_) watch_->sceneGone(*this);
}

GameObject* Scene::findRoot(std::string_view n) const {
    for (auto& r : roots_)
        if (r->name == n && !r->destroyRequested()) return r.get();
    return nullptr;
}

GameObject& Scene::addRoot(std::unique_ptr<GameObject> obj, int index) {
    obj->setParentPointer(nullptr);
    obj->setSceneRecursive(this);
    obj->transform().hierarchyChanged();
    GameObject* raw = obj.get();
    if (index < 0 || index > static_cast<int>(roots_.size()))
        roots_.push_back(std::move(obj));
    else
        roots_.insert(roots_.begin() + index, std::move(obj));
    World::subtreeJoined(*raw);
    if (watch_) watch_->subtreeJoined(*raw);
    return *raw;
}

std::unique_ptr<GameObject> Scene::detachRoot(GameObject& obj) {
    // Searched from the back: a scene is torn down from its last root.
    auto it = std::find_if(roots_.rbegin(), roots_.rend(), [&](auto& p) { return p.get() == &obj; });
    if (it == roots_.rend()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(std::next(it).base());
    if (watch_) watch_->subtreeLeft(*owned);
    return owned;
}
