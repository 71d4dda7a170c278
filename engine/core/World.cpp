#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/scene/Registry.h"

World* World::current_ = nullptr;

World::World() : previous_(current_) {
    current_ = this;
}

World::~World() {
    for (auto& s : systems_) s->shutdown();
    // Tear scenes down newest first so that the main scene goes last.
    while (!scenes_.empty()) destroyScene(*scenes_.back());
    routines_.clear();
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

template <class F> void World::visitObject(GameObject& g, F& f) {
    if (!g.activeInHierarchy()) return;
    for (size_t i = 0; i < g.components_.size(); ++i) {
        Component* c = g.components_[i].get();
        auto& st = c->engineState();
        if (c->enabled() && st.started && !st.destroyed && st.enableCalled) f(c);
        if (!g.activeInHierarchy()) return;
    }
    for (size_t i = 0; i < g.children_.size(); ++i) visitObject(*g.children_[i], f);
}

template <class F> void World::visitActive(F&& f) {
    for (size_t si = 0; si < scenes_.size(); ++si) {
        Scene* s = scenes_[si].get();
        if (!s->isLoaded()) continue;
        for (size_t i = 0; i < s->roots().size(); ++i) visitObject(*s->roots()[i], f);
    }
}

void World::frame(double realDt) {
    time_.unscaledDeltaTime = static_cast<float>(std::min<double>(realDt, time_.maximumDeltaTime));
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.realtimeSinceStartup = time_.unscaledTime;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    drainQueue();
    for (auto& s : systems_) s->beginFrame();
    runPendingStarts();

    if (time_.timeScale > 0.0f) {
        fixedAccumulator_ += time_.deltaTime;
        const double step = time_.fixedDeltaTime;
        while (fixedAccumulator_ + 1e-7 >= step) {
            fixedAccumulator_ -= step;
            time_.fixedTime += step;
            time_.inFixedStep = true;
            visitActive([this](Component* c) { invoke(c, "fixedUpdate", [c] { c->fixedUpdate(); }); });
            for (auto& s : systems_) s->physicsStep(time_.fixedDeltaTime);
            time_.inFixedStep = false;
        }
    }

    for (auto& s : systems_) s->uiEvents();
    visitActive([this](Component* c) { invoke(c, "update", [c] { c->update(); }); });
    resumeRoutines(false);
    visitActive([this](Component* c) { invoke(c, "lateUpdate", [c] { c->lateUpdate(); }); });
    for (auto& s : systems_) s->afterLateUpdate();
    for (auto& s : systems_) s->render();
    resumeRoutines(true);
    for (auto& s : systems_) s->endFrame();
    processDestroys();
    // A wait built but never awaited leaves its entry behind; none survives a frame.
    conditionStash_.clear();
    awaitedStash_.clear();
}

void World::queueStart(Component& c) {
    auto& st = c.engineState();
    if (st.started || st.startQueued) return;
    st.startQueued = true;
    pendingStarts_.emplace_back(&c);
}

void World::runPendingStarts() {
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            auto& st = c->engineState();
            st.startQueued = false;
            if (st.started || st.destroyed || !c->isActiveAndEnabled()) continue;
            if (c->gameObject().destroyRequested()) continue;
            st.started = true;
            invoke(c, "start", [c] { c->start(); });
        }
    }
}

void World::resume(RoutineState& s) {
    if (s.done || !s.handle) return;
    s.running = true;
    s.wait = WaitKind::None;
    s.handle.resume();
    s.running = false;
    if (s.handle.done() || s.stopRequested) s.finish();
}

void World::resumeRoutines(bool endOfFrame) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->done) continue;
        bool ready = false;
        const bool later = time_.frameCount > s->sinceFrame;
        switch (s->wait) {
            case WaitKind::None: break;
            case WaitKind::EndOfFrame: ready = endOfFrame; break;
            case WaitKind::NextFrame: ready = !endOfFrame && later; break;
            case WaitKind::Seconds: ready = !endOfFrame && later && time_.time >= s->until; break;
            case WaitKind::Realtime: ready = !endOfFrame && later && time_.realtimeSinceStartup >= s->until; break;
            case WaitKind::Until:
                if (!endOfFrame && later) {
                    Component* owner = s->owner.get();
                    try {
                        ready = s->condition && s->condition();
                    } catch (const std::exception& e) {
                        logException(owner, "routine condition", e.what());
                        s->finish();
                    }
                }
                break;
            case WaitKind::Routine:
                ready = !endOfFrame && (!s->awaited || s->awaited->done || s->awaited->stopRequested);
                break;
        }
        if (ready && !s->done) resume(*s);
    }
    if (!endOfFrame) {
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->done; }),
                        routines_.end());
    }
}

size_t World::liveRoutineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->done; }));
}

void World::logException(Component* c, const char* what, const char* message) {
    std::string who = c ? c->typeName() + " on '" + c->gameObject().name + "'" : std::string("engine");
    Log::error(fmt::format("Exception in {} ({}): {}", what, who, message));
}

int World::stashCondition(std::function<bool()> fn) {
    int id = nextStashId_++;
    conditionStash_.emplace(id, std::move(fn));
    return id;
}

std::function<bool()> World::unstashCondition(int id) {
    auto it = conditionStash_.find(id);
    if (it == conditionStash_.end()) return {};
    auto fn = std::move(it->second);
    conditionStash_.erase(it);
    return fn;
}

int World::stashAwaited(std::weak_ptr<RoutineState> awaited) {
    int id = nextStashId_++;
    awaitedStash_.emplace(id, std::move(awaited));
    return id;
}

std::shared_ptr<RoutineState> World::unstashAwaited(int id) {
    auto it = awaitedStash_.find(id);
    if (it == awaitedStash_.end()) return nullptr;
    auto s = it->second.lock();
    awaitedStash_.erase(it);
    return s;
}

void World::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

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
    Scene& s = *scenes_.back();
    s.setLoaded(true);
    if (!activeScene_) activeScene_ = &s;
    return s;
}

Scene* World::sceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name && s->isLoaded()) return s.get();
    return nullptr;
}

Scene* World::activeScene() const {
    if (activeScene_) return activeScene_;
    return scenes_.empty() ? nullptr : scenes_.front().get();
}

void World::activateScene(Scene& s) {
    for (size_t i = 0; i < s.roots().size(); ++i) s.roots()[i]->refreshActiveInHierarchy();
}

void World::destroyScene(Scene& s) {
    // Objects kept across loads move to a scene of their own first.
    for (auto& ref : kept_) {
        GameObject* g = ref.get();
        if (!g || g->scene() != &s || g->parent()) continue;
        Scene* keep = nullptr;
        for (auto& other : scenes_)
            if (other->name() == "DontDestroyOnLoad") keep = other.get();
        if (!keep) {
            keep = &createScene("DontDestroyOnLoad");
        }
        if (keep == &s) continue;
        auto owned = s.detachRoot(*g);
        keep->addRoot(std::move(owned));
    }
    while (!s.roots().empty()) destroyNow(*s.roots().back());
    s.setLoaded(false);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &s; });
    if (activeScene_ == &s) activeScene_ = nullptr;
    if (it != scenes_.end()) scenes_.erase(it);
    if (!activeScene_ && !scenes_.empty()) activeScene_ = scenes_.front().get();
}

// ---------------------------------------------------------------- objects

GameObject& World::createGameObject(const std::string& name, Scene* scene) {
    Scene* target = scene ? scene : activeScene();
    if (!target) target = &createScene("Untitled");
    auto obj = std::make_unique<GameObject>(name);
    GameObject& g = target->addRoot(std::move(obj));
    g.refreshActiveInHierarchy();
    return g;
}

void World::destroy(GameObject* obj) {
    if (!obj || obj->destroyRequested()) return;
    obj->markDestroyRequested();
    pendingDestroyObjects_.emplace_back(obj);
}

void World::destroy(Component* c) {
    if (!c || c->engineState().destroyed) return;
    pendingDestroyComponents_.emplace_back(c);
}

void World::keepAcrossLoads(GameObject* obj) {
    if (!obj) return;
    GameObject* root = obj;
    while (root->parent()) root = root->parent();
    if (!keptAcrossLoads(*root)) kept_.emplace_back(root);
}

bool World::keptAcrossLoads(const GameObject& obj) const {
    for (auto& r : kept_)
        if (r.get() == &obj) return true;
    return false;
}

void World::processDestroys() {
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
        st.enableCalled = false;
        invoke(&c, "onDisable", [&c] { c.onDisable(); });
    }
    c.endOwnedRoutines();
    st.destroyed = true;
    if (st.awoken) invoke(&c, "onDestroy", [&c] { c.onDestroy(); });
    c.gameObject().removeDestroyedComponents();
}

void World::forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    for (size_t si = 0; si < scenes_.size(); ++si) {
        Scene* s = scenes_[si].get();
        if (!s->isLoaded()) continue;
        for (size_t i = 0; i < s->roots().size(); ++i) s->roots()[i]->forEachInHierarchy(fn, includeInactive);
    }
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& g) { if (g.tag == tag) out.push_back(&g); }, false);
    return out;
}

GameObject* World::findWithTag(std::string_view tag) const {
    auto all = findGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

GameObject* World::findByPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& s : scenes_) {
        if (!s->isLoaded()) continue;
        for (auto& r : s->roots()) {
            if (r->destroyRequested() || r->name != rootName) continue;
            if (slash == std::string_view::npos) return r.get();
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
    }
    return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* g = findByPath(nameOrPath);
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    GameObject* found = nullptr;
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
void setTimeScale(float scale) { World::current().time().timeScale = std::max(0.0f, scale); }
float time() { return static_cast<float>(World::current().time().time); }
float unscaledTime() { return static_cast<float>(World::current().time().unscaledTime); }
float realtimeSinceStartup() { return static_cast<float>(World::current().time().realtimeSinceStartup); }
std::uint64_t frameCount() { return World::current().time().frameCount; }
int targetFrameRate() { return World::current().time().targetFrameRate; }
void setTargetFrameRate(int fps) { World::current().time().targetFrameRate = fps; }
}  // namespace Time

namespace Random {
int Range(int min, int max) { return World::current().random().range(min, max); }
float Range(float min, float max) { return World::current().random().range(min, max); }
float value() { return World::current().random().value(); }
}  // namespace Random
