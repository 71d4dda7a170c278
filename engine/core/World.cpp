#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

World* World::current_ = nullptr;

World::World() : previous_(current_) {
    current_ = this;
    hooks_->world = this;
}

World::~World() {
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
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        const auto& st = c->engineState();
        if (!c->enabled() || !st.started || st.destroyed || !st.enableCalled) continue;
        if (!c->gameObject().activeInHierarchy()) continue;
        f(c);
    }
}

void World::rebuildHookLists() {
    hooksDirty_ = false;
    for (auto& list : hooks_->lists) list.clear();
    hooks_->holes = 0;
    for (size_t si = 0; si < scenes_.size(); ++si) {
        Scene* s = scenes_[si].get();
        if (!s->isLoaded()) continue;
        for (size_t i = 0; i < s->roots().size(); ++i) collectHooks(*s->roots()[i]);
    }
}

void World::appendHooks(Component& c) {
    Component::HookSlots& slots = c.hookSlots();
    slots.lists = hooks_;
    const std::uint8_t hooks = c.engineState().frameHooks;
    for (size_t h = 0; h < 3; ++h) {
        auto& list = hooks_->lists[h];
        if (hooks & (1u << h)) {
            slots.index[h] = static_cast<int>(list.size());
            list.push_back(&c);
        } else {
            slots.index[h] = -1;
        }
    }
}

void World::collectHooks(GameObject& g) {
    for (auto& comp : g.components_) appendHooks(*comp);
    for (auto& child : g.children_) collectHooks(*child);
}

bool World::listed(Component& c) const {
    Component::HookSlots& slots = c.hookSlots();
    if (slots.lists.lock() != hooks_) return false;
    for (size_t h = 0; h < 3; ++h) {
        const int at = slots.index[h];
        const auto& list = hooks_->lists[h];
        if (at >= 0 && static_cast<size_t>(at) < list.size() && list[static_cast<size_t>(at)] == &c) return true;
    }
    return false;
}

bool World::anyListed(GameObject& g) const {
    for (auto& comp : g.components_)
        if (listed(*comp)) return true;
    for (auto& child : g.children_)
        if (anyListed(*child)) return true;
    return false;
}

// True when nothing comes after g in scene order: the last root of the last scene, or its last descendant line.
bool World::lastInOrder(const GameObject& g) const {
    if (scenes_.empty() || scenes_.back().get() != g.scene()) return false;
    for (const GameObject* x = &g; x; x = x->parent()) {
        const auto& siblings = x->parent() ? x->parent()->children() : x->scene()->roots();
        if (siblings.empty() || siblings.back().get() != x) return false;
    }
    return true;
}

void World::componentJoined(Component& c) {
    GameObject& g = c.gameObject();
    World* w = g.scene() ? g.scene()->world() : nullptr;  // none for a tree still being built: it joins with its root
    if (!w || w->hooksDirty_) return;
    if (g.children().empty() && w->lastInOrder(g) && !w->listed(c)) w->appendHooks(c);
    else w->hooksDirty_ = true;
}

void World::subtreeJoined(GameObject& g) {
    World* w = g.scene() ? g.scene()->world() : nullptr;
    if (!w || w->hooksDirty_) return;
    // An object moved within the scenes is still listed where it was: the lists are built anew.
    if (w->lastInOrder(g) && !w->anyListed(g)) w->collectHooks(g);
    else w->hooksDirty_ = true;
}

void World::leaveHookLists(Component& c) {
    Component::HookSlots& slots = c.hookSlots();
    auto lists = std::static_pointer_cast<HookLists>(slots.lists.lock());
    if (!lists) return;
    for (size_t h = 0; h < 3; ++h) {
        const int at = slots.index[h];
        auto& list = lists->lists[h];
        if (at < 0 || static_cast<size_t>(at) >= list.size() || list[static_cast<size_t>(at)] != &c) continue;
        list[static_cast<size_t>(at)] = nullptr;
        ++lists->holes;
    }
    // Mostly holes: build the lists anew at the next visit.
    if (lists->holes > 256 && lists->holes * 2 > lists->lists[0].size() + lists->lists[1].size() + lists->lists[2].size())
        lists->world->hooksDirty_ = true;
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

    const double step = time_.fixedDeltaTime;
    if (time_.timeScale > 0.0f && step > 0) {
        fixedAccumulator_ += time_.deltaTime;
        // A stalled frame catches up on at most the steps of the longest frame
        // allowed, whatever the time scale; the time beyond is dropped.
        const int maxSteps = std::max(1, static_cast<int>(std::ceil(time_.maximumDeltaTime / step - 1e-6)));
        int steps = 0;
        while (fixedAccumulator_ + 1e-7 >= step) {
            if (steps == maxSteps) {
                const double dropped = std::floor((fixedAccumulator_ + 1e-7) / step) * step;
                fixedAccumulator_ -= dropped;
                time_.fixedTime += dropped;
                break;
            }
            ++steps;
            fixedAccumulator_ -= step;
            time_.fixedTime += step;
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

// Components that become due while these starts run (made inside a start) start in the next frame.
void World::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c) continue;
        auto& st = c->engineState();
        st.startQueued = false;
        if (st.started || st.destroyed || st.destroyQueued || !c->isActiveAndEnabled()) continue;
        if (c->gameObject().destroyRequested()) continue;
        st.started = true;
        invoke(c, "start", [c] { c->start(); });
    }
}

void World::resume(RoutineState& s) {
    if (s.done || !s.handle) return;
    s.running = true;
    s.wait = WaitKind::None;
    s.handle.resume();
    s.running = false;
    if (s.handle.done() || s.stopRequested || s.done) s.finish();
}

// ---------------------------------------------------------------- routine waits

namespace {
bool laterDue(const auto& a, const auto& b) { return a.until > b.until || (a.until == b.until && a.seq > b.seq); }
bool laterStarted(const auto& a, const auto& b) { return a.seq > b.seq; }
}  // namespace

void World::scheduleRoutine(RoutineState& s) {
    ++s.serial;
    if (s.done || s.stopRequested) return;
    Filed f{s.weak_from_this(), s.seq, s.serial, s.until};
    switch (s.wait) {
        case WaitKind::NextFrame: nextFrame_.push_back(std::move(f)); break;
        case WaitKind::EndOfFrame: endOfFrame_.push_back(std::move(f)); break;
        case WaitKind::Until: conditions_.push_back(std::move(f)); break;
        case WaitKind::Seconds:
            scaledTimers_.push_back(std::move(f));
            std::push_heap(scaledTimers_.begin(), scaledTimers_.end(), laterDue<Filed, Filed>);
            break;
        case WaitKind::Realtime:
            realTimers_.push_back(std::move(f));
            std::push_heap(realTimers_.begin(), realTimers_.end(), laterDue<Filed, Filed>);
            break;
        case WaitKind::Routine:  // woken by the routine it waits on
        case WaitKind::None: break;
    }
}

void World::wakeRoutine(const std::shared_ptr<RoutineState>& s) {
    if (s->done || s->wait != WaitKind::Routine) return;
    Filed f{s, s->seq, s->serial, 0};
    // Within the update pass, a routine the pass has not reached yet resumes in it.
    if (inRoutinePass_ && s->seq > passCursor_ && s->seq < passLimit_) {
        due_.push_back(std::move(f));
        std::push_heap(due_.begin(), due_.end(), laterStarted<Filed, Filed>);
    } else {
        woken_.push_back(std::move(f));
    }
}

namespace {
// The routine a filed entry stands for, while it still waits where it was filed.
std::shared_ptr<RoutineState> stillWaiting(const auto& f) {
    auto s = f.routine.lock();
    return s && !s->done && s->serial == f.serial ? s : nullptr;
}
}  // namespace

void World::fileDue(const Filed& f) {
    auto s = stillWaiting(f);
    if (!s) return;
    // A wait never ends in the frame it began.
    if (s->sinceFrame < time_.frameCount) due_.push_back(f);
    else notYet_.push_back(f);
}

void World::pullTimers(std::vector<Filed>& heap, double now) {
    scratch_.clear();
    while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), laterDue<Filed, Filed>);
        Filed f = std::move(heap.back());
        heap.pop_back();
        auto s = stillWaiting(f);
        if (!s) continue;
        if (s->sinceFrame < time_.frameCount) due_.push_back(std::move(f));
        else scratch_.push_back(std::move(f));
    }
    for (auto& f : scratch_) {
        heap.push_back(std::move(f));
        std::push_heap(heap.begin(), heap.end(), laterDue<Filed, Filed>);
    }
    scratch_.clear();
}

void World::dropStaleTimers() {
    const size_t size = scaledTimers_.size() + realTimers_.size();
    if (size <= timerSweepAt_) return;
    for (auto* heap : {&scaledTimers_, &realTimers_}) {
        std::erase_if(*heap, [](const Filed& f) { return !stillWaiting(f); });
        std::make_heap(heap->begin(), heap->end(), laterDue<Filed, Filed>);
    }
    timerSweepAt_ = std::max<size_t>(1024, 2 * (scaledTimers_.size() + realTimers_.size()));
}

// The update pass: every routine whose wait is over, in start order. A routine
// whose awaited routine ends during the pass resumes in it if the pass has not
// passed it yet; routines started during the pass wait for the next frame.
void World::resumeDueRoutines() {
    due_.clear();
    for (auto* list : {&nextFrame_, &conditions_}) {
        notYet_.clear();
        for (const Filed& f : *list) fileDue(f);
        list->swap(notYet_);
    }
    notYet_.clear();
    for (Filed& f : woken_) due_.push_back(std::move(f));
    woken_.clear();
    pullTimers(scaledTimers_, time_.time);
    pullTimers(realTimers_, time_.realtimeSinceStartup);
    std::make_heap(due_.begin(), due_.end(), laterStarted<Filed, Filed>);

    inRoutinePass_ = true;
    passCursor_ = 0;
    passLimit_ = nextRoutineSeq_;
    while (!due_.empty()) {
        std::pop_heap(due_.begin(), due_.end(), laterStarted<Filed, Filed>);
        Filed f = std::move(due_.back());
        due_.pop_back();
        std::shared_ptr<RoutineState> s = stillWaiting(f);
        if (!s) continue;
        passCursor_ = s->seq;
        if (s->wait == WaitKind::Until) {
            bool ready = false;
            try {
                ready = s->condition && s->condition();
            } catch (const std::exception& e) {
                logException(s->owner.get(), "routine condition", e.what());
                s->finish();
                continue;
            }
            if (!ready) {
                conditions_.push_back(std::move(f));
                continue;
            }
        } else if (s->wait == WaitKind::Routine && s->awaited && !s->awaited->done && !s->awaited->stopRequested) {
            s->awaited->waiters.push_back(s);  // not over after all: wait on
            continue;
        }
        if (!s->done) resume(*s);
    }
    inRoutinePass_ = false;
    dropStaleTimers();
}

// The end-of-frame pass: the routines waiting for the end of this frame, in start order.
void World::resumeEndOfFrameRoutines() {
    if (endOfFrame_.empty()) return;
    endBatch_.clear();
    endBatch_.swap(endOfFrame_);
    std::sort(endBatch_.begin(), endBatch_.end(), [](const Filed& a, const Filed& b) { return a.seq < b.seq; });
    for (const Filed& f : endBatch_)
        if (auto s = stillWaiting(f)) resume(*s);
    endBatch_.clear();
}

void World::resumeRoutines(bool endOfFrame) {
    if (endOfFrame) resumeEndOfFrameRoutines();
    else resumeDueRoutines();
}

namespace {
size_t liveRoutinesUnder(GameObject& g) {
    size_t n = 0;
    for (auto& c : g.components())
        for (auto& r : c->ownedRoutines()) n += !r->done;
    for (auto& child : g.children()) n += liveRoutinesUnder(*child);
    return n;
}
}  // namespace

size_t World::liveRoutineCount() const {
    size_t n = 0;
    for (auto& s : scenes_)
        for (auto& r : s->roots()) n += liveRoutinesUnder(*r);
    return n;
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
    s.setWorld(this);
    s.setLoaded(true);
    if (!activeScene_ && ordinary(s)) activeScene_ = &s;
    return s;
}

void World::setActiveScene(Scene* s) {
    // The scene of objects kept across loads is never the active one.
    if (s && !ordinary(*s)) return;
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
    for (size_t i = 0; i < s.roots().size(); ++i) s.roots()[i]->refreshActiveInHierarchy();
}

void World::destroyScene(Scene& s) {
    // Objects kept across loads move to a scene of their own first.
    for (auto& ref : kept_) {
        GameObject* g = ref.get();
        if (!g || g->scene() != &s || g->parent()) continue;
        Scene* keep = nullptr;
        for (auto& other : scenes_)
            if (other->name() == kKeptScene) keep = other.get();
        if (!keep) keep = &createScene(kKeptScene);
        if (keep == &s) continue;
        auto owned = s.detachRoot(*g);
        keep->addRoot(std::move(owned));
    }
    while (!s.roots().empty()) destroyNow(*s.roots().back());
    s.setLoaded(false);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &s; });
    if (activeScene_ == &s) activeScene_ = nullptr;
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
    c->engineState().destroyQueued = true;  // it never starts now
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
