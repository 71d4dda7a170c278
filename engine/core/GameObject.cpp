/*
 * Keeps a tree in which objects own their components and children, and runs awake, onEnable and
 * onDisable as parts of it turn on or off. setActive and refreshActiveInHierarchy work out whether
 * an object is effectively active, and propagateActive carries a change down the tree. Callbacks
 * may change the tree or the flags during that walk, so its loops go by index and test the flag
 * again on the way. Joins and departures are reported to the scene's SceneWatch when it has one.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/SceneWatch.h"
#include "engine/core/World.h"

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this, liveness()) {}

GameObject::~GameObject() {
    markDead();
    // Components go before children so that their destructors never see a half-torn tree.
    components_.clear();
    children_.clear();
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// Looks at direct children only and returns the first match in child order.
GameObject* GameObject::findChild(std::string_view n) const {
    for (auto& c : children_)
        if (c->name == n && !c->destroyRequested_) return c.get();
    return nullptr;
}

std::string GameObject::path() const {
    std::string p = name;
    for (const GameObject* g = parent_; g; g = g->parent_) p = g->name + "/" + p;
    return p;
}

void GameObject::setActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // Under an inactive parent the effective state stays false, so no callback runs until the
    // parent turns on.
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    // A root has no parent to ask and follows its scene instead; without a loaded scene it is
    // inactive.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->isLoaded());
    bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) propagateActive(now);
}

void GameObject::propagateActive(bool nowActive) {
    World& world = World::current();
    // Set before any callback, so a nested setActive sees the new state and the checks below can
    // tell that it was reversed.
    activeInHierarchy_ = nowActive;
    for (const auto& c : components_)
        if (SceneWatch* w = c->watch()) w->componentChanged(*c);
    if (nowActive) {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            auto& st = c->engineState();
            if (st.destroyed) continue;
            if (!st.awoken) {
                // Set before the call so that a nested pass cannot awake the component twice.
                st.awoken = true;
                world.invoke(c, "awake", [c] { c->awake(); });
                // The callback turned the object off; the nested pass has dealt with the rest, so
                // this one must stop.
                if (!activeInHierarchy_) return;
            }
            if (destroyRequested_) continue;
            if (c->enabled() && !st.enableCalled) {
                st.enableCalled = true;
                world.invoke(c, "onEnable", [c] { c->onEnable(); });
                world.queueStart(*c);
                if (!activeInHierarchy_) return;
            }
        }
        for (size_t i = 0; i < children_.size(); ++i) {
            GameObject* ch = children_[i].get();
            // Skips children switched off themselves and those a callback has already turned on.
            if (ch->activeSelf_ && !ch->activeInHierarchy_) ch->propagateActive(true);
            if (!activeInHierarchy_) return;
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            auto& st = c->engineState();
            // Pairs each onDisable with an earlier onEnable; a component that was never enabled
            // gets none.
            if (st.enableCalled) {
                st.enableCalled = false;
                world.invoke(c, "onDisable", [c] { c->onDisable(); });
            }
            c->endOwnedRoutines();
            if (activeInHierarchy_) return;  // re-activated from inside a callback
        }
        for (size_t i = 0; i < children_.size(); ++i) {
            GameObject* ch = children_[i].get();
            if (ch->activeInHierarchy_) ch->propagateActive(false);
            if (activeInHierarchy_) return;
        }
    }
}

Component* GameObject::addComponentInstance(std::unique_ptr<Component> c, bool runCallbacks) {
    const ComponentTypes* types = ComponentTypes::installed();
    const Component& added = *c;
    // typeid on the dereferenced object gives its most derived class, so c must not be null.
    const TypeInfo* type = types ? types->typeOf(typeid(added)) : nullptr;
    return addComponentInstance(std::move(c), runCallbacks, type);
}

Component* GameObject::addComponentInstance(std::unique_ptr<Component> c, bool runCallbacks, const TypeInfo* type) {
    c->attach(*this, type);
    Component* raw = c.get();
    components_.push_back(std::move(c));
    World::componentJoined(*raw);
    if (SceneWatch* w = scene_ ? scene_->watch() : nullptr) w->componentJoined(*raw);
    if (runCallbacks && activeInHierarchy_) {
        World& world = World::current();
        auto& st = raw->engineState();
        st.awoken = true;
        world.invoke(raw, "awake", [raw] { raw->awake(); });
        // awake may have turned off the object or the component, or a nested pass may have enabled
        // it already.
        if (activeInHierarchy_ && raw->enabled() && !st.enableCalled && !st.destroyed) {
            st.enableCalled = true;
            world.invoke(raw, "onEnable", [raw] { raw->onEnable(); });
            world.queueStart(*raw);
        }
    }
    return raw;
}

Component* GameObject::addComponentByName(std::string_view typeName) {
    const ComponentTypes* types = ComponentTypes::installed();
    std::unique_ptr<Component> c = types ? types->create(typeName) : nullptr;
    if (!c) return nullptr;
    return addComponentInstance(std::move(c), true);
}

// Takes ownership and places the child at index; -1 or an index past the end appends. The
// hierarchy flag is left for refreshActiveInHierarchy.
void GameObject::addChild(std::unique_ptr<GameObject> child, int index) {
    child->parent_ = this;
    child->setSceneRecursive(scene_);
    child->transform_.hierarchyChanged();
    GameObject& added = *child;
    if (index < 0 || index > static_cast<int>(children_.size()))
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin() + index, std::move(child));
    World::subtreeJoined(added);
    if (SceneWatch* w = scene_ ? scene_->watch() : nullptr) w->subtreeJoined(added);
}

std::unique_ptr<GameObject> GameObject::detachChild(GameObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == &child; });
    if (it == children_.end()) return nullptr;
    // Moved out first, so that erase destroys an empty pointer and not the child.
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    owned->transform_.hierarchyChanged();
    if (SceneWatch* w = scene_ ? scene_->watch() : nullptr) w->subtreeLeft(*owned);
    return owned;
}

void GameObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->setSceneRecursive(s);
}

void GameObject::markDestroyRequested() {
    destroyRequested_ = true;
    for (const auto& c : components_)
        if (SceneWatch* w = c->watch()) w->componentChanged(*c);
    for (auto& c : children_) c->markDestroyRequested();
}

// Visits parents before children; an object that is skipped hides its whole subtree.
void GameObject::forEachInHierarchy(const std::function<void(GameObject&)>& fn, bool includeInactive) {
    if (destroyRequested_) return;
    if (!includeInactive && !activeInHierarchy_) return;
    fn(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->forEachInHierarchy(fn, includeInactive);
}

// Frees the components marked destroyed, so it must not run while a loop is walking components_.
void GameObject::removeDestroyedComponents() {
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](auto& c) { return c->engineState().destroyed; }),
                      components_.end());
}
