/*
 * Drives the game one frame at a time and owns the scenes and systems the frame works on. frame()
 * advances the clock and then runs the phases in a fixed order, with component callbacks going
 * through invoke(), so that an exception is logged and the frame goes on. Destroy requests are
 * only marked and queued; processDestroys() carries them out at the end of the frame, while
 * destroyScene() acts at once. The Time and Random functions work on whichever world is current.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

World* World::current_ = nullptr;

// previous_ takes the old value before the body replaces it, so worlds form a stack.
World::World() : previous_(current_) {
    current_ = this;
    hooks_->world = this;
}

World::~World() {
    // Systems shut down while the scenes still exist, but the system objects are freed only after
    // the scenes, so destroy callbacks can still look them up. Tearing down a scene may append a
    // new one for its kept objects; the loop then takes that one next.
    for (auto& s : systems_) s->shutdown();
    // Tear scenes down newest first so that the main scene goes last.
    while (!scenes_.empty()) destroyScene(*scenes_.back());
    systemsByType_.clear();
    systems_.clear();
    if (current_ == this) current_ = previous_;
}

World& World::current() {
    if (!current_) throw std::logic_error("no world is running");
    return *current_;
}
World* World::currentOrNull() { return current_; }

// ---------------------------------------------------------------- frame

namespace {
constexpr const char* kKeptScene = "DontDestroyOnLoad";
bool ordinary(const Scene& s) { return s.isLoaded() && s.name() != kKeptScene; }
}  // namespace

// Runs f on each component that overrides the hook and is started, enabled and
// active, in scene order. Entries of components that go during the visit read
// as null; components added during it wait for the next visit.
template <class F> void World::visitHook(int hook, F&& f) {
    if (hooksDirty_) rebuildHookLists();
    std::vector<Component*>& list = hooks_->lists[static_cast<size_t>(hook)];
    // The count is fixed before the first call and entries are read by index, since a callback may
    // append to the list and move its storage.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        // Checked for each entry right before its call, because an earlier callback in the same
        // visit may have disabled or destroyed this component.
        const auto& st = c->engineState();
        if (!c->enabled() || !st.started || st.destroyed || !st.enableCalled) continue;
        if (!c->gameObject().activeInHierarchy()) continue;
        f(c);
    }
}

void World::frame(double realDt) {
    // The cap comes before the scale: a stall of 0.5 s counts as 0.333 s, and at timeScale 2
    // deltaTime is 0.667. The running times add up these capped values, so time lost in a stall is
    // not made up later.
    time_.unscaledDeltaTime = static_cast<float>(std::min<double>(realDt, time_.maximumDeltaTime));
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.realtimeSinceStartup = time_.unscaledTime;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    drainQueue();
    for (auto& s : systems_) s->beginFrame();
    runPendingStarts();

    const double step = time_.fixedDeltaTime;
    // While paused, no step runs and the accumulator keeps its remainder for later.
    if (time_.timeScale > 0.0f && step > 0) {
        fixedAccumulator_ += time_.deltaTime;
        // A stalled frame catches up on at most the steps of the longest frame
        // allowed, whatever the time scale; the time beyond is dropped.
        const int maxSteps = std::max(1, static_cast<int>(std::ceil(time_.maximumDeltaTime / step - 1e-6)));
        int steps = 0;
        // The tolerance lets a step run when rounding leaves the sum a hair short, so the
        // accumulator can end slightly below zero.
        while (fixedAccumulator_ + 1e-7 >= step) {
            if (steps == maxSteps) {
                // Drops whole steps only and keeps the fraction. At timeScale 4, a capped frame
                // adds 1.333 s: 17 steps use 0.34, 49 more (0.98 s) are dropped and 0.013 s
                // remains. fixedTime still advances over the dropped part, so it keeps pace with
                // the scaled clock.
                const double dropped = std::floor((fixedAccumulator_ + 1e-7) / step) * step;
                fixedAccumulator_ -= dropped;
                time_.fixedTime += dropped;
                break;
            }
            ++steps;
            fixedAccumulator_ -= step;
            time_.fixedTime += step;
            // Makes Time::deltaTime() return the fixed step for both the callbacks and the
            // systems' physicsStep().
            time_.inFixedStep = true;
            visitHook(0, [this](Component* c) { invoke(c, "fixedUpdate", [c] { c->fixedUpdate(); }); });
            for (auto& s : systems_) s->physicsStep(time_.fixedDeltaTime);
            time_.inFixedStep = false;
        }
    }

    for (auto& s : systems_) s->uiEvents();
    visitHook(1, [this](Component* c) { invoke(c, "update", [c] { c->update(); }); });
    resumeRoutines(false);
    visitHook(2, [this](Component* c) { invoke(c, "lateUpdate", [c] { c->lateUpdate(); }); });
    for (auto& s : systems_) s->afterLateUpdate();
    for (auto& s : systems_) s->render();
    resumeRoutines(true);
    for (auto& s : systems_) s->endFrame();
    // Runs after all phases, so an object destroyed during update stays in its scene through
    // rendering and the end-of-frame routines.
    processDestroys();
    // A wait built but never awaited leaves its entry behind; none survives a frame.
    conditionStash_.clear();
    awaitedStash_.clear();
    heapPages_.keepLarge();
}

// The two flags give each component at most one pending entry and at most one start.
void World::queueStart(Component& c) {
    auto& st = c.engineState();
    if (st.started || st.startQueued) return;
    st.startQueued = true;
    pendingStarts_.emplace_back(&c);
}

// Components that become due while these starts run (made inside a start) start in the next frame.
void World::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    // Takes the whole batch first, so that a start which queues others appends to an empty list
    // rather than to the one being walked.
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        auto& st = c->engineState();
        // Cleared before the checks, so a component that is inactive now can be queued again
        // later.
        st.startQueued = false;
        if (st.started || st.destroyed || st.destroyQueued || !c->isActiveAndEnabled()) continue;
        if (c->gameObject().destroyRequested()) continue;
        // Set before the call: a start that throws is not retried, and one that ends up in
        // queueStart() again is ignored.
        st.started = true;
        invoke(c, "start", [c] { c->start(); });
    }
}

void World::logException(Component* c, const char* what, const char* message) {
    std::string who = c ? c->typeName() + " on '" + c->gameObject().name + "'" : std::string("engine");
    Log::error(fmt::format("Exception in {} ({}): {}", what, who, message));
}

void World::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

// Swaps the queue out under the lock and calls the functions without it, so a callback may itself
// post(). What it posts runs in the next frame.
void World::drainQueue() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        batch.swap(queue_);
    }
    for (auto& fn : batch) invoke(nullptr, "main-thread callback", fn);
}

// ---------------------------------------------------------------- scenes

Scene& World::createScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name, nextSceneHandle_++));
    // The reference points at the scene itself, not into the vector, so it survives later growth
    // of scenes_.
    Scene& s = *scenes_.back();
    s.setWorld(this);
    s.setLoaded(true);
    // Needs setLoaded(true) first, because ordinary() rejects a scene that is not loaded.
    if (!activeScene_ && ordinary(s)) activeScene_ = &s;
    return s;
}

void World::setActiveScene(Scene* s) {
    // The scene of objects kept across loads is never the active one.
    if (s && !ordinary(*s)) return;
    // Null is accepted and clears the choice; activeScene() then falls back to the first ordinary
    // scene without storing it.
    activeScene_ = s;
}

Scene* World::sceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name && s->isLoaded()) return s.get();
    return nullptr;
}

Scene* World::activeScene() const {
    if (activeScene_) return activeScene_;
    for (auto& s : scenes_)
        if (ordinary(*s)) return s.get();
    return nullptr;
}

void World::activateScene(Scene& s) {
    // Reads the size and the root anew each turn, since callbacks may add roots, and those get
    // activated too.
    for (size_t i = 0; i < s.roots().size(); ++i) s.roots()[i]->refreshActiveInHierarchy();
}

void World::destroyScene(Scene& s) {
    // Objects kept across loads move to a scene of their own first.
    for (auto& ref : kept_) {
        GameObject* g = ref.get();
        // Only a listed object that is still a root moves. One that has since been placed under a
        // parent shares that parent's fate.
        if (!g || g->scene() != &s || g->parent()) continue;
        Scene* keep = nullptr;
        for (auto& other : scenes_)
            if (other->name() == kKeptScene) keep = other.get();
        if (!keep) keep = &createScene(kKeptScene);
        // When the keeping scene itself is torn down, its objects have nowhere to go and are
        // destroyed with it.
        if (keep == &s) continue;
        auto owned = s.detachRoot(*g);
        keep->addRoot(std::move(owned));
    }
    while (!s.roots().empty()) destroyNow(*s.roots().back());
    s.setLoaded(false);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &s; });
    if (activeScene_ == &s) activeScene_ = nullptr;
    // Frees the scene, so s must not be used below; the comparison with activeScene_ has to come
    // before this.
    if (it != scenes_.end()) scenes_.erase(it);
    // The first ordinary loaded scene takes over as the active one.
    if (!activeScene_)
        for (auto& other : scenes_)
            if (ordinary(*other)) {
                activeScene_ = other.get();
                break;
            }
}

// ---------------------------------------------------------------- objects

GameObject& World::createGameObject(const std::string& name, Scene* scene) {
    Scene* target = scene ? scene : activeScene();
    // Reached only when no ordinary scene is loaded. createScene() makes the new one active, so
    // the next object lands in it as well.
    if (!target) target = &createScene("Untitled");
    auto obj = std::make_unique<GameObject>(name);
    GameObject& g = target->addRoot(std::move(obj));
    g.refreshActiveInHierarchy();
    return g;
}

// The mark makes repeated requests for one object a single entry. The object itself lives on until
// processDestroys().
void World::destroy(GameObject* obj) {
    if (!obj || obj->destroyRequested()) return;
    obj->markDestroyRequested();
    pendingDestroyObjects_.emplace_back(obj);
}

// A component may be queued twice; by the second entry its reference is null or its destroyed flag
// is set, and nothing more happens.
void World::destroy(Component* c) {
    if (!c || c->engineState().destroyed) return;
    c->engineState().destroyQueued = true;  // it never starts now
    pendingDestroyComponents_.emplace_back(c);
}

void World::keepAcrossLoads(GameObject* obj) {
    if (!obj) return;
    // Lists the root instead of obj, because destroyScene() moves whole trees. Keeping a child
    // therefore keeps everything above and beside it.
    GameObject* root = obj;
    while (root->parent()) root = root->parent();
    if (!keptAcrossLoads(*root)) kept_.emplace_back(root);
}

// True only for a listed object itself; a child of a kept root gives false.
bool World::keptAcrossLoads(const GameObject& obj) const {
    for (auto& r : kept_)
        if (r.get() == &obj) return true;
    return false;
}

void World::processDestroys() {
    // Loops because destroy callbacks may request more destruction, which is then finished in the
    // same frame. Objects go before components, so a component that went with its object reads as
    // null in the second batch.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& r : objs)
            if (GameObject* g = r.get()) destroyNow(*g);
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(*c);
    }
}

// Parents are told before their children. Routines end before onDestroy runs, and the destroyed
// flag is set first so that the callback cannot run twice. A component that never awoke gets no
// onDestroy.
void World::callOnDestroy(GameObject& g) {
    for (size_t i = 0; i < g.components_.size(); ++i) {
        Component* c = g.components_[i].get();
        auto& st = c->engineState();
        c->endOwnedRoutines();
        if (st.destroyed) continue;
        st.destroyed = true;
        if (st.awoken) invoke(c, "onDestroy", [c] { c->onDestroy(); });
    }
    for (size_t i = 0; i < g.children_.size(); ++i) callOnDestroy(*g.children_[i]);
}

void World::destroyNow(GameObject& g) {
    // Marked first, so a callback calling destroy() on this object does not queue it again.
    // Disable callbacks come next, then destroy callbacks, all with the tree still attached; only
    // then is it detached and freed.
    g.markDestroyRequested();
    if (g.activeInHierarchy()) g.propagateActive(false);
    callOnDestroy(g);
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = g.parent()) {
        owned = p->detachChild(g);
    } else if (Scene* s = g.scene()) {
        owned = s->detachRoot(g);
    }
    owned.reset();
}

void World::destroyComponentNow(Component& c) {
    auto& st = c.engineState();
    if (st.destroyed) return;
    if (st.enableCalled) {
        // Cleared before the callback, so hook visits skip the component from here on and
        // onDisable is not called a second time by this path.
        st.enableCalled = false;
        invoke(&c, "onDisable", [&c] { c.onDisable(); });
    }
    c.endOwnedRoutines();
    st.destroyed = true;
    if (st.awoken) invoke(&c, "onDestroy", [&c] { c.onDestroy(); });
    c.gameObject().removeDestroyedComponents();
}

void World::forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    // Loops by index because fn may create a scene; one appended during the walk is visited as
    // well.
    for (size_t si = 0; si < scenes_.size(); ++si) {
        Scene* s = scenes_[si].get();
        if (!s->isLoaded()) continue;
        s->forEachRoot([&](GameObject& r) { r.forEachInHierarchy(fn, includeInactive); });
    }
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& g) { if (g.tag == tag) out.push_back(&g); }, false);
    return out;
}

GameObject* World::findWithTag(std::string_view tag) const {
    // Collects all matches and then takes the first, so it costs a full walk of the active
    // objects.
    auto all = findGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// Splits off the root's name and leaves the rest to Transform::Find(): "Level/Door" looks for a
// root "Level", then "Door" below it. If that root has no such child, the lambda returns false, so
// another root named "Level" can still match.
GameObject* World::findByPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& s : scenes_) {
        if (!s->isLoaded()) continue;
        GameObject* found = nullptr;
        s->firstRoot([&](GameObject& r) {
            if (r.destroyRequested() || r.name != rootName) return false;
            if (slash == std::string_view::npos) found = &r;
            else if (Transform* t = r.transform().Find(path.substr(slash + 1))) found = &t->gameObject();
            return found != nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* g = findByPath(nameOrPath);
        // An inactive match gives null; no other object with the same path is tried.
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    GameObject* found = nullptr;
    // forEachObject() cannot be stopped early, so the test on found keeps the first match while
    // the walk runs on.
    forEachObject([&](GameObject& g) { if (!found && g.name == nameOrPath) found = &g; }, false);
    return found;
}

// ---------------------------------------------------------------- facades

namespace Time {
float deltaTime() {
    auto& t = World::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float unscaledDeltaTime() { return World::current().time().unscaledDeltaTime; }
float fixedDeltaTime() { return World::current().time().fixedDeltaTime; }
float timeScale() { return World::current().time().timeScale; }
// Negative scales become 0, which halts scaled time and physics steps while update still runs with
// a deltaTime of 0.
void setTimeScale(float scale) { World::current().time().timeScale = std::max(0.0f, scale); }
// The clock adds up in double and is narrowed only on reading. Past 131072 s, about 36 hours,
// neighbouring floats lie 1/64 s apart, so differences between readings turn coarse.
float time() { return static_cast<float>(World::current().time().time); }
float unscaledTime() { return static_cast<float>(World::current().time().unscaledTime); }
float realtimeSinceStartup() { return static_cast<float>(World::current().time().realtimeSinceStartup); }
std::uint64_t frameCount() { return World::current().time().frameCount; }
int targetFrameRate() { return World::current().time().targetFrameRate; }
void setTargetFrameRate(int fps) { World::current().time().targetFrameRate = fps; }
}  // namespace Time

namespace Random {
// Draws from the current world's own source, so a nested world does not disturb the sequence of
// the outer one.
int Range(int min, int max) { return World::current().random().range(min, max); }
float Range(float min, float max) { return World::current().random().range(min, max); }
float value() { return World::current().random().value(); }
}  // namespace Random
