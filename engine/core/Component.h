// Base of every behaviour attached to a scene object. The engine calls the
// lifecycle hooks below; a component overrides the ones it needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GameObject;
class Transform;
class Collider;
class SceneWatch;
struct Collision;
struct TypeInfo;

// The per-frame hooks, as bits: the frame calls a hook only on components whose
// class overrides it.
enum FrameHook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };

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
        bool destroyQueued = false;  // destroy(component) was called; it goes at the end of the frame
        bool destroyed = false;
        std::uint8_t frameHooks = kAllFrameHooks;  // hooks the class overrides (all when unknown)
    };
    EngineState& engineState() { return state_; }
    const EngineState& engineState() const { return state_; }
    void attach(GameObject& owner, const TypeInfo* type) {
        owner_ = &owner;
        type_ = type;
    }
    std::vector<std::shared_ptr<RoutineState>>& ownedRoutines() { return routines_; }
    void endOwnedRoutines();
    // Where the world's hook lists hold this component, so that it can leave them when it goes.
    struct HookSlots {
        std::weak_ptr<void> lists;
        int index[3] = {-1, -1, -1};
    };
    HookSlots& hookSlots() { return hookSlots_; }
    // The scene watch that lists this component and where (see SceneWatch.h); null when none does.
    SceneWatch* watch() const { return watch_; }
    int watchSlot() const { return watchSlot_; }
    void setWatch(SceneWatch* w, int slot) {
        watch_ = w;
        watchSlot_ = slot;
    }

private:
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    EngineState state_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    HookSlots hookSlots_;
    SceneWatch* watch_ = nullptr;
    int watchSlot_ = -1;
};

// The hooks T overrides. A hook counts as overridden unless T plainly inherits
// Component's own; one T keeps private cannot be looked at and counts as overridden.
template <class T> constexpr std::uint8_t frameHooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (requires { &T::fixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) hooks |= kFixedUpdateHook;
    } else {
        hooks |= kFixedUpdateHook;
    }
    if constexpr (requires { &T::update; }) {
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) hooks |= kUpdateHook;
    } else {
        hooks |= kUpdateHook;
    }
    if constexpr (requires { &T::lateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) hooks |= kLateUpdateHook;
    } else {
        hooks |= kLateUpdateHook;
    }
    return hooks;
}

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
