// The running game: loaded scenes, the frame loop, routines, deferred
// destruction, the main-thread queue and the engine systems (physics, input,
// UI, audio, rendering, scenes) that plug into the frame's phases.
//
// One frame, in order:
//   main-thread queue -> input (systems' beginFrame) -> pending starts ->
//   physics steps (fixedUpdate, then systems' physicsStep: simulation and contacts) ->
//   UI pointer events -> update -> routines -> lateUpdate ->
//   scene load/unload completions -> render -> end-of-frame routines ->
//   deferred destruction
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/HeapPages.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

class World;

// A platform service that takes part in the frame. Each phase hook is optional.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame() {}             // sample input
    virtual void physicsStep(float) {}       // simulate, then report contacts
    virtual void uiEvents() {}               // pointer clicks, downs and ups
    virtual void afterLateUpdate() {}        // scene load and unload completions
    virtual void render() {}
    virtual void endFrame() {}               // after end-of-frame routines
    virtual void shutdown() {}               // before the scenes are torn down
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();

    // Runs one frame of realDt seconds of real time.
    void frame(double realDt);
    void runFrames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) frame(dt);
    }

    TimeState& time() { return time_; }
    LogSink& log() { return log_; }
    RandomSource& random() { return random_; }

    // --- systems ---
    template <class T, class... Args> T& addSystem(Args&&... args) {
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        systemsByType_[std::type_index(typeid(T))] = sys.get();
        systems_.push_back(std::move(sys));
        return ref;
    }
    template <class T> T* system() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Registers an already added system under another type (an interface).
    template <class Interface> void alias(Interface* sys) { systemsByType_[std::type_index(typeid(Interface))] = sys; }

    // --- scenes ---
    Scene& createScene(const std::string& name);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* sceneByName(std::string_view name) const;
    Scene* activeScene() const;
    // Refuses the scene of objects kept across loads, which is never active.
    void setActiveScene(Scene* s);
    // Activates the roots of a freshly built scene: creation and enable callbacks run.
    void activateScene(Scene& s);
    // Tears a scene down at once: disable and destroy callbacks, then removal.
    void destroyScene(Scene& s);

    // --- objects ---
    GameObject& createGameObject(const std::string& name, Scene* scene = nullptr);
    void destroy(GameObject* obj);
    void destroy(Component* c);
    void keepAcrossLoads(GameObject* obj);
    bool keptAcrossLoads(const GameObject& obj) const;

    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    GameObject* findWithTag(std::string_view tag) const;
    // Active object by name, or by a path of names from a scene root.
    GameObject* find(std::string_view nameOrPath) const;
    // Object by path from its scene root, active or not.
    GameObject* findByPath(std::string_view path) const;
    void forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const;

    // --- lifecycle plumbing used by GameObject and Component ---
    void queueStart(Component& c);
    // A component, or an object with its subtree, joined a scene: its hooks join
    // that scene's world's lists (at once when it comes last in scene order,
    // at the next visit otherwise).
    static void componentJoined(Component& c);
    static void subtreeJoined(GameObject& g);
    // A component that goes leaves the hook lists it is in.
    static void leaveHookLists(Component& c);
    // Gives a new routine its place in the start order.
    void addRoutine(RoutineState& s);
    void addRoutine(const std::shared_ptr<RoutineState>& s) { addRoutine(*s); }
    void resume(RoutineState& s);
    // Files a suspended routine under its wait, so that only routines due are looked at.
    void scheduleRoutine(RoutineState& s);
    // A routine waiting on another one that has ended (or is ending) is due.
    void wakeRoutine(const std::shared_ptr<RoutineState>& s);
    size_t liveRoutineCount() const;
    // Calls fn, catching and logging anything it throws.
    template <class F> void invoke(Component* c, const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            logException(c, what, e.what());
        } catch (...) {
            logException(c, what, "unknown exception");
        }
    }
    void logException(Component* c, const char* what, const char* message);

    // Keeps what a routine's wait needs between its construction and its suspension (see Routine.h).
    int stashCondition(std::function<bool()> fn);
    std::function<bool()> unstashCondition(int id);
    int stashAwaited(std::weak_ptr<RoutineState> awaited);
    std::shared_ptr<RoutineState> unstashAwaited(int id);

    // Thread-safe: fn runs on the main thread at the start of the next frame.
    void post(std::function<void()> fn);

private:
    // The components whose class overrides each per-frame hook, in scene order:
    // scenes in load order, each object before its children, components in order.
    struct HookLists {
        std::array<std::vector<Component*>, 3> lists;  // fixedUpdate, update, lateUpdate
        size_t holes = 0;                               // entries of components that went
        World* world = nullptr;                         // the owner, told when the lists are mostly holes
    };
    // A suspended routine filed under its wait; stale once the routine resumed or ended.
    // The entry holds the routine's state (not its frame, which its component ends):
    // reading a filed routine then takes no lock, and a stale entry only keeps the
    // small state until the pass drops it.
    struct Filed {
        std::shared_ptr<RoutineState> routine;
        std::uint64_t seq;
        std::uint32_t serial;
        double until;
    };
    template <class F> void visitHook(int hook, F&& f);
    void rebuildHookLists();
    void collectHooks(GameObject& g);
    void appendHooks(Component& c);
    bool listed(Component& c) const;
    bool anyListed(GameObject& g) const;
    static bool anyHooks(const GameObject& g);
    bool lastInOrder(const GameObject& g) const;
    void runPendingStarts();
    void resumeRoutines(bool endOfFrame);
    void resumeDueRoutines();
    void resumeEndOfFrameRoutines();
    void fileDue(Filed& f, std::vector<Filed>& due);
    void pullTimers(std::vector<Filed>& heap, double now);
    void dropStaleTimers();
    void drainQueue();
    void processDestroys();
    void destroyNow(GameObject& g);
    void destroyComponentNow(Component& c);
    void callOnDestroy(GameObject& g);

    static World* current_;
    World* previous_ = nullptr;  // worlds nest in tests; the outer one is current again afterwards

    TimeState time_;
    LogSink log_;
    RandomSource random_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<Ref<GameObject>> kept_;
    std::shared_ptr<HookLists> hooks_ = std::make_shared<HookLists>();
    bool hooksDirty_ = true;
    // Suspended routines by wait. Timers are heaps by due time; the routines due in
    // a pass are a heap by start order, the order in which they resume.
    std::uint64_t nextRoutineSeq_ = 1;
    std::vector<Filed> nextFrame_, endOfFrame_, conditions_, woken_;
    std::vector<Filed> scaledTimers_, realTimers_;
    std::vector<Filed> due_, dueOthers_, notYet_, scratch_, endBatch_;
    size_t timerSweepAt_ = 1024;  // timer heaps are swept of ended routines past this size
    bool inRoutinePass_ = false;
    std::uint64_t passCursor_ = 0;  // start order of the routine the pass is at
    std::uint64_t passLimit_ = 0;   // routines started during the pass wait for the next one
    // The pass's hold on the routine it resumes: the routine files itself anew with it.
    std::shared_ptr<RoutineState> resuming_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    HeapPages heapPages_;
    double fixedAccumulator_ = 0;
    std::unordered_map<int, std::function<bool()>> conditionStash_;
    std::unordered_map<int, std::weak_ptr<RoutineState>> awaitedStash_;
    int nextStashId_ = 1;
};

// Free helpers in the engine's style.
inline void destroy(GameObject* obj) { World::current().destroy(obj); }
inline void destroy(Component* c) { World::current().destroy(c); }
inline void keepAcrossLoads(GameObject* obj) { World::current().keepAcrossLoads(obj); }

template <class T> std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    forEachObject(
        [&](GameObject& g) {
            for (T* t : g.getComponents<T>())
                if (includeInactive || t->enabled()) out.push_back(t);
        },
        includeInactive);
    return out;
}
template <class T> T* World::findObjectOfType(bool includeInactive) const {
    auto all = findObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}
