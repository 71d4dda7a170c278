// Events that UI widgets raise (click, value changed). Listeners come from two
// places that are kept apart: bindings made in the scene file, and listeners
// added in code. removeAllListeners() removes only the code-added ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

// A scene-bound call: target component and method, with an optional constant argument.
struct PersistentCall {
    std::string target;
    std::string component;
    std::string method;
    MethodArg arg;
    Ref<Component> resolved;
    const MethodInfo* info = nullptr;
    Ref<GameObject> object;  // for "GameObject.SetActive", the one call on an object itself
};

template <class... Args> class SceneEvent {
public:
    using Listener = std::function<void(Args...)>;

    int addListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](auto& l) { return l.id == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    size_t persistentCount() const { return persistent.size(); }

    // Scene bindings first, then code listeners, each cut short on its own if it throws.
    void invoke(Args... args) {
        World* w = World::currentOrNull();
        auto calls = persistent;
        for (auto& p : calls) {
            if (GameObject* g = p.object.get()) {
                g->setActive(p.arg.b);
                continue;
            }
            Component* c = p.resolved.get();
            if (!c || !p.info) continue;
            MethodArg a = p.arg;
            if constexpr (sizeof...(Args) == 1) {
                if (a.kind == MethodArg::Kind::None && p.info->argKind != MethodArg::Kind::None)
                    a = dynamicArg(args...);
            }
            auto call = [&] { p.info->call(*c, a); };
            if (w) w->invoke(c, p.method.c_str(), call); else call();
        }
        auto copy = listeners_;
        for (auto& l : copy) {
            auto call = [&] { l.fn(args...); };
            if (w) w->invoke(nullptr, "event listener", call); else call();
        }
    }

    std::vector<PersistentCall> persistent;

private:
    template <class A> static MethodArg dynamicArg(const A& v) {
        MethodArg a;
        if constexpr (std::is_same_v<A, bool>) { a.kind = MethodArg::Kind::Bool; a.b = v; }
        else if constexpr (std::is_integral_v<A>) { a.kind = MethodArg::Kind::Int; a.i = static_cast<int>(v); }
        else if constexpr (std::is_floating_point_v<A>) { a.kind = MethodArg::Kind::Float; a.f = static_cast<float>(v); }
        else if constexpr (std::is_convertible_v<A, std::string>) { a.kind = MethodArg::Kind::String; a.s = v; }
        return a;
    }
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

// Scene bindings: [{"target": "Canvas/Lobby", "component": "Skiner", "method": "OnSelect", "arg": 3}, ...]
void readPersistentCalls(const json& v, std::vector<PersistentCall>& out, LoadContext& ctx);
json writePersistentCalls(const std::vector<PersistentCall>& calls);

// A template's copy: the calls' resolved targets are pointed at the copy.
void remapPersistentCalls(std::vector<PersistentCall>& calls, const TemplateCopy& copy);

template <class... Args> struct FieldCopy<SceneEvent<Args...>> {
    static void remap(SceneEvent<Args...>& e, const TemplateCopy& copy) { remapPersistentCalls(e.persistent, copy); }
};

template <class... Args> struct FieldIO<SceneEvent<Args...>> {
    static void read(const json& v, SceneEvent<Args...>& out, LoadContext& ctx) {
        readPersistentCalls(v, out.persistent, ctx);
    }
    static json write(const SceneEvent<Args...>& e) { return writePersistentCalls(e.persistent); }
};
