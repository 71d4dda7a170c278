// Base of every behaviour attached to a scene object. The engine calls the
// lifecycle hooks below; a component overrides the ones it needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // Lifecycle, in the order the engine calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Contacts, reported after each physics step.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Runs the routine's body at once up to its first wait. The routine belongs
    // to this component: it ends when this component's object is deactivated or
    // destroyed (disabling the component alone does not end it).
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    const TypeInfo* typeInfo() const { return type_; }
    std::string typeName() const;

    // --- engine internals ---
    struct EngineState {
        bool awoken = false;
        bool enableCalled = false;  // onEnable ran without a matching onDisable
        bool started = false;
        bool startQueued = false;
        bool destroyed = false;
    };
    EngineState& engineState() { return state_; }
    const EngineState& engineState() const { return state_; }
    void attach(GameObject& owner, const TypeInfo* type) {
        owner_ = &owner;
        type_ = type;
    }
    std::vector<std::shared_ptr<RoutineState>>& ownedRoutines() { return routines_; }
    void endOwnedRoutines();

private:
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    EngineState state_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

// Needed by the templates above.
#include "engine/core/GameObject.h"

template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return owner_->getComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return owner_->getComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent() const { return owner_->getComponentInParent<T>(); }
