#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

Scene::~Scene() = default;

GameObject* Scene::findRoot(std::string_view n) const {
    for (auto& r : roots_)
        if (r->name == n && !r->destroyRequested()) return r.get();
    return nullptr;
}

GameObject& Scene::addRoot(std::unique_ptr<GameObject> obj, int index) {
    obj->setParentPointer(nullptr);
    obj->setSceneRecursive(this);
    GameObject* raw = obj.get();
    if (index < 0 || index > static_cast<int>(roots_.size()))
        roots_.push_back(std::move(obj));
    else
        roots_.insert(roots_.begin() + index, std::move(obj));
    return *raw;
}

std::unique_ptr<GameObject> Scene::detachRoot(GameObject& obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &obj; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}
