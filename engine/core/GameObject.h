// A scene object: name, tag, layer, active flag, transform, components and
// children. Objects own their children and their components.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class Component;
class Scene;
struct TypeInfo;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the enable or disable callbacks of this object and its descendants,
    // only where their active-in-hierarchy state really changes.
    void setActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* child(int index) const;
    GameObject* findChild(std::string_view name) const;
    // Path of names from the scene root, e.g. "Canvas/Lobby/StartButton".
    std::string path() const;

    Scene* scene() const { return scene_; }
    // True from the destroy call on; the object is then hidden from finds.
    bool destroyRequested() const { return destroyRequested_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* addComponent();
    Component* addComponentByName(std::string_view typeName);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // --- engine internals ---
    Component* addComponentInstance(std::unique_ptr<Component> c, bool runCallbacks);
    // The same, for a component whose registered type the caller already has (a template's copy).
    Component* addComponentInstance(std::unique_ptr<Component> c, bool runCallbacks, const TypeInfo* type);
    void addChild(std::unique_ptr<GameObject> child, int index = -1);
    std::unique_ptr<GameObject> detachChild(GameObject& child);
    void setSceneRecursive(Scene* scene);
    void setParentPointer(GameObject* p) { parent_ = p; }
    void setActiveSelfRaw(bool v) { activeSelf_ = v; }
    // Where its scene keeps this object while it is a root (see Scene).
    struct RootPlace {
        std::uint32_t ticket = 0;
        std::uint32_t slot = ~std::uint32_t{0};
    };
    RootPlace& rootPlace() { return rootPlace_; }
    const RootPlace& rootPlace() const { return rootPlace_; }
    // Brings the hierarchy flag of this subtree in line with its parents.
    void refreshActiveInHierarchy();
    void markDestroyRequested();
    void forEachInHierarchy(const std::function<void(GameObject&)>& fn, bool includeInactive);
    void removeDestroyedComponents();

private:
    friend class World;
    friend struct FetchAheadLayout;  // checks where the routine pass fetches ahead (WorldRoutines.cpp)
    void propagateActive(bool nowActive);

    RootPlace rootPlace_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

#include "engine/core/Component.h"

template <class T> T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (!c->engineState().destroyed)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}
template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->engineState().destroyed)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}
template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (destroyRequested_) return nullptr;
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<GameObject*>(this)->forEachInHierarchy(
        [&](GameObject& g) {
            auto v = g.getComponents<T>();
            out.insert(out.end(), v.begin(), v.end());
        },
        includeInactive);
    return out;
}
template <class T> T* GameObject::getComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (auto* t = g->getComponent<T>()) return t;
    return nullptr;
}
template <class T> T* GameObject::addComponent() {
    auto c = std::make_unique<T>();
    c->engineState().frameHooks = frameHooksOf<T>();
    return static_cast<T*>(addComponentInstance(std::move(c), true));
}

// Shows or hides the object a handle names; nothing happens when the handle was never set or its object is gone.
inline void SetShown(const Ref<GameObject>& obj, bool shown) {
    if (GameObject* g = obj.get()) g->setActive(shown);
}
